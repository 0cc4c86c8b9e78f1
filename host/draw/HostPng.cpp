// HostPng on libpng. libpng reports a broken file by a longjmp out of its own calls, so each call that
// may fail runs inside a C-style function that holds setjmp and owns nothing with a destructor; the
// C++ side (the pixels, the rows, the error text) lives in the callers, which the jump never crosses.
#include "host/draw/HostPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// The state a jump may leave behind: plain data only.
struct Session {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
  std::vector<uint8_t>* sink = nullptr;  // written file, for the writer
  char error[160] = {};
};

Session& sessionOf(png_structp png) { return *static_cast<Session*>(png_get_io_ptr(png)); }

void onError(png_structp png, png_const_charp message) {
  Session& s = *static_cast<Session*>(png_get_error_ptr(png));
  std::strncpy(s.error, message ? message : "broken PNG file", sizeof s.error - 1);
  png_longjmp(png, 1);
}

// A bad checksum in an ancillary chunk or stray data after the image: libpng drops the part and goes
// on; the image it gives is whole.
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep dst, size_t len) {
  Session& s = sessionOf(png);
  if (len > s.size - s.at) png_error(png, "the file ends early");
  std::memcpy(dst, s.data + s.at, len);
  s.at += len;
}

struct Layout {
  uint32_t width = 0, height = 0;
  int channels = 0;
  size_t rowBytes = 0;
  // A palette image is read as one index a byte and expanded here, where an index past the palette
  // is caught (libpng would show it as black).
  bool palette = false;
  png_colorp entries = nullptr;
  int entryCount = 0;
  png_bytep entryAlpha = nullptr;
  int alphaCount = 0;
};

// The header and the chunks up to the image data, and the transforms into 8-bit RGB or RGBA (or
// palette indices).
bool readLayout(Session& s, Layout& l) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_user_limits(s.png, HostPng::kMaxSide, HostPng::kMaxSide);
  png_set_read_fn(s.png, &s, readBytes);
  png_read_info(s.png, s.info);
  const int colour = png_get_color_type(s.png, s.info);
  l.palette = colour == PNG_COLOR_TYPE_PALETTE;
  if (l.palette) {
    if (!png_get_PLTE(s.png, s.info, &l.entries, &l.entryCount) || l.entryCount <= 0)
      png_error(s.png, "a palette image without its palette");
    png_color_16p key = nullptr;
    if (!png_get_tRNS(s.png, s.info, &l.entryAlpha, &l.alphaCount, &key)) l.alphaCount = 0;
    png_set_packing(s.png);
  } else {
    png_set_expand(s.png);  // small greys to 8 bits, tRNS to alpha
    png_set_strip_16(s.png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(s.png);
  }
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  l.width = png_get_image_width(s.png, s.info);
  l.height = png_get_image_height(s.png, s.info);
  l.channels = png_get_channels(s.png, s.info);
  l.rowBytes = png_get_rowbytes(s.png, s.info);
  return true;
}

bool readRows(Session& s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

void writeBytes(png_structp png, png_bytep src, size_t len) {
  Session& s = sessionOf(png);
  bool full = false;
  try {
    s.sink->insert(s.sink->end(), src, src + len);
  } catch (...) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

bool writeRows(Session& s, png_bytepp rows, int width, int height) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s, writeBytes, flushNothing);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The Sub filter on every row: a frame's flat areas become runs of zeros, and no time goes into
  // choosing a filter row by row.
  png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(s.png, 6);
  png_write_info(s.png, s.info);
  png_write_image(s.png, rows);
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

bool HostPng::decode(const uint8_t* data, size_t size, Image& out, std::string& error) {
  out = Image{};
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    error = "not a PNG file";
    return false;
  }
  Session s;
  s.data = data;
  s.size = size;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  struct Release {
    Session& s;
    ~Release() { png_destroy_read_struct(&s.png, &s.info, nullptr); }
  } release{s};
  if (!s.info) {
    error = "out of memory";
    return false;
  }
  Layout l;
  if (!readLayout(s, l)) {
    error = s.error;
    return false;
  }
  if (uint64_t{l.width} * l.height > kMaxPixels) {
    error = "an image past the size bound";
    return false;
  }
  const int want = l.palette ? 1 : (l.channels == 4 ? 4 : 3);
  if (l.channels != want || l.rowBytes != size_t{l.width} * static_cast<size_t>(want)) {
    error = "a pixel layout this cannot show";
    return false;
  }
  std::vector<uint8_t> read(l.rowBytes * l.height);
  std::vector<png_bytep> rows(l.height);
  for (uint32_t y = 0; y < l.height; ++y) rows[y] = read.data() + l.rowBytes * y;
  if (!readRows(s, rows.data())) {
    error = s.error;
    return false;
  }
  std::vector<uint8_t> pixels;
  if (!l.palette) {
    pixels = std::move(read);
  } else {
    l.channels = l.alphaCount > 0 ? 4 : 3;
    pixels.resize(read.size() * static_cast<size_t>(l.channels));
    uint8_t* dst = pixels.data();
    for (const uint8_t index : read) {
      if (index >= l.entryCount) {
        error = "a pixel names a colour past the palette";
        return false;
      }
      const png_color& c = l.entries[index];
      *dst++ = c.red, *dst++ = c.green, *dst++ = c.blue;
      if (l.channels == 4) *dst++ = index < l.alphaCount ? l.entryAlpha[index] : 255;
    }
  }
  out.width = static_cast<int>(l.width);
  out.height = static_cast<int>(l.height);
  out.alpha = l.channels == 4;
  out.pixels = std::move(pixels);
  return true;
}

std::vector<uint8_t> HostPng::encodeRgb(const uint8_t* rgb, int width, int height, size_t pitch) {
  if (!rgb || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> file;
  Session s;
  s.sink = &file;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  struct Release {
    Session& s;
    ~Release() { png_destroy_write_struct(&s.png, &s.info); }
  } release{s};
  if (!s.info) return {};
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // libpng reads the rows only; its interface is not const.
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<uint8_t*>(rgb + pitch * y);
  if (!writeRows(s, rows.data(), width, height)) return {};
  return file;
}
