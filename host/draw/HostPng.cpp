// HostPng: the chunks, zlib's inflate of the image data, the five row filters, Adam7's passes and the
// pixel kinds, into RGB or RGBA; and a plain writer for frames.
#include "host/draw/HostPng.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
};

// Samples per pixel of a colour type; 0 for a type the format does not have.
int samplesOf(int colour) {
  switch (colour) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette index
    case 4:
      return 2;  // grey, alpha
    case 6:
      return 4;  // RGBA
    default:
      return 0;
  }
}

bool depthAllowed(int colour, int depth) {
  switch (colour) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

// Adam7: where each pass starts and how far it steps; a plain image is one pass of step 1.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> kAdam7 = {
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

uint32_t passSide(uint32_t side, uint32_t start, uint32_t step) {
  return side > start ? (side - start + step - 1) / step : 0;
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; prev is the row above as it was decoded (zeros for the first).
bool unfilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t len, size_t bpp) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < len; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < len; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < len; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + ((left + prev[i]) >> 1));
      }
      return true;
    case 4:
      for (size_t i = 0; i < len; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, upLeft = i >= bpp ? prev[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + paeth(left, prev[i], upLeft));
      }
      return true;
    default:
      return false;
  }
}

// Everything the chunks said about the image.
struct Parsed {
  Header h;
  std::array<uint8_t, 256 * 3> palette{};
  std::array<uint8_t, 256> paletteAlpha{};
  int paletteSize = 0;
  bool hasTrns = false;
  uint16_t trnsKey[3] = {};   // grey, or R G B, whose pixels are transparent (grey and RGB images)
  std::vector<uint8_t> data;  // the image data, still compressed
};

bool readChunks(const uint8_t* p, size_t size, Parsed& png, std::string& error) {
  if (size < sizeof kSignature || std::memcmp(p, kSignature, sizeof kSignature) != 0) {
    error = "not a PNG file";
    return false;
  }
  size_t pos = sizeof kSignature;
  bool header = false, palette = false;
  while (pos + 12 <= size) {
    const uint32_t len = be32(p + pos);
    const uint8_t* type = p + pos + 4;
    const uint8_t* body = p + pos + 8;
    if (len > 0x7FFFFFFFu || len > size - pos - 12) {
      error = "a chunk runs past the end of the file";
      return false;
    }
    const bool critical = (type[0] & 0x20) == 0;
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), type, len + 4));
    pos += 12 + size_t{len};
    if (crc != be32(body + len)) {
      if (critical) {
        error = "a chunk's checksum is wrong";
        return false;
      }
      continue;  // an ancillary chunk only decorates
    }
    auto named = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
    if (!header && !named("IHDR")) {
      error = "the file does not start with its header";
      return false;
    }
    if (named("IHDR")) {
      if (header || len != 13) {
        error = "a second or malformed header";
        return false;
      }
      header = true;
      Header& h = png.h;
      h.width = be32(body);
      h.height = be32(body + 4);
      h.depth = body[8];
      h.colour = body[9];
      h.interlace = body[12];
      if (h.width == 0 || h.height == 0 || h.width > HostPng::kMaxSide || h.height > HostPng::kMaxSide ||
          uint64_t{h.width} * h.height > HostPng::kMaxPixels) {
        error = "an image of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
        return false;
      }
      if (!depthAllowed(h.colour, h.depth) || body[10] != 0 || body[11] != 0 || h.interlace > 1) {
        error = "a pixel kind the format does not have";
        return false;
      }
    } else if (named("PLTE")) {
      if (len % 3 != 0 || len == 0 || len > 256 * 3 || palette) {
        error = "a malformed palette";
        return false;
      }
      palette = true;
      png.paletteSize = static_cast<int>(len / 3);
      std::memcpy(png.palette.data(), body, len);
      png.paletteAlpha.fill(0xFF);
    } else if (named("tRNS")) {
      const int colour = png.h.colour;
      if (colour == 3) {
        if (!palette || len > static_cast<uint32_t>(png.paletteSize)) {
          error = "transparency for colours the palette does not have";
          return false;
        }
        std::memcpy(png.paletteAlpha.data(), body, len);
        png.hasTrns = true;
      } else if ((colour == 0 && len == 2) || (colour == 2 && len == 6)) {
        for (uint32_t i = 0; i < len / 2; ++i)
          png.trnsKey[i] = static_cast<uint16_t>(body[2 * i] << 8 | body[2 * i + 1]);
        png.hasTrns = true;
      }  // else: not one this kind of image can have; ignored
    } else if (named("IDAT")) {
      png.data.insert(png.data.end(), body, body + len);
    } else if (named("IEND")) {
      break;
    } else if (critical) {
      error = "a chunk that must be understood and is not: " + std::string(reinterpret_cast<const char*>(type), 4);
      return false;
    }
  }
  if (!header) {
    error = "the file has no header";
    return false;
  }
  if (png.h.colour == 3 && !palette) {
    error = "a palette image without its palette";
    return false;
  }
  if (png.data.empty()) {
    error = "the file has no image data";
    return false;
  }
  return true;
}

// The rows of every pass, filter bytes included, inflated; exactly that many bytes or false.
bool inflateRows(const std::vector<uint8_t>& z, size_t expected, std::vector<uint8_t>& out, std::string& error) {
  out.resize(expected);
  z_stream s{};
  if (inflateInit(&s) != Z_OK) {
    error = "zlib does not start";
    return false;
  }
  s.next_in = const_cast<Bytef*>(z.data());
  s.avail_in = static_cast<uInt>(z.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(expected);
  const int r = inflate(&s, Z_FINISH);
  const size_t produced = expected - s.avail_out;
  inflateEnd(&s);
  // Data past the image's rows is ignored, as decoders do; fewer rows, or a broken stream, are not.
  if (produced == expected && (r == Z_STREAM_END || r == Z_OK || r == Z_BUF_ERROR)) return true;
  error = r == Z_DATA_ERROR ? "the image data is garbled" : "the image data is cut short";
  return false;
}

}  // namespace

bool HostPng::decode(const uint8_t* data, size_t size, Image& out, std::string& error) {
  out = Image{};
  Parsed png;
  if (!readChunks(data, size, png, error)) return false;
  const Header& h = png.h;
  const int samples = samplesOf(h.colour);
  const size_t bitsPerPixel = static_cast<size_t>(samples) * static_cast<size_t>(h.depth);
  const size_t bpp = bitsPerPixel < 8 ? 1 : bitsPerPixel / 8;  // the filters' step
  const int passes = h.interlace ? 7 : 1;
  auto passOf = [&](int i) { return h.interlace ? kAdam7[static_cast<size_t>(i)] : Pass{0, 0, 1, 1}; };
  auto rowBytes = [&](uint32_t w) { return (size_t{w} * bitsPerPixel + 7) / 8; };
  size_t expected = 0;
  for (int i = 0; i < passes; ++i) {
    const Pass p = passOf(i);
    const uint32_t pw = passSide(h.width, p.x0, p.dx), ph = passSide(h.height, p.y0, p.dy);
    if (pw && ph) expected += size_t{ph} * (1 + rowBytes(pw));
  }
  std::vector<uint8_t> raw;
  if (!inflateRows(png.data, expected, raw, error)) return false;

  const bool alpha = h.colour == 4 || h.colour == 6 || png.hasTrns;
  const size_t outSamples = alpha ? 4 : 3;
  std::vector<uint8_t> pixels(size_t{h.width} * h.height * outSamples);
  const unsigned maxSample = (1u << h.depth) - 1;
  // The sample s of pixel x of a row, at its own depth, and scaled to 8 bits.
  auto sample = [&](const uint8_t* row, uint32_t x, int s) -> unsigned {
    if (h.depth == 8) return row[size_t{x} * samples + s];
    if (h.depth == 16) {
      const size_t at = (size_t{x} * samples + s) * 2;
      return unsigned{row[at]} << 8 | row[at + 1];
    }
    const size_t bit = size_t{x} * h.depth;
    return (row[bit / 8] >> (8 - h.depth - bit % 8)) & maxSample;
  };
  auto to8 = [&](unsigned v) -> uint8_t {
    if (h.depth == 16) return static_cast<uint8_t>(v >> 8);
    if (h.depth == 8) return static_cast<uint8_t>(v);
    return static_cast<uint8_t>(v * 255 / maxSample);
  };

  std::vector<uint8_t> prev;
  size_t at = 0;
  for (int i = 0; i < passes; ++i) {
    const Pass p = passOf(i);
    const uint32_t pw = passSide(h.width, p.x0, p.dx), ph = passSide(h.height, p.y0, p.dy);
    if (!pw || !ph) continue;
    const size_t len = rowBytes(pw);
    prev.assign(len, 0);
    for (uint32_t y = 0; y < ph; ++y, at += 1 + len) {
      uint8_t* row = raw.data() + at + 1;
      if (!unfilter(raw[at], row, prev.data(), len, bpp)) {
        error = "a row with an unknown filter";
        return false;
      }
      std::memcpy(prev.data(), row, len);
      uint8_t* dst = pixels.data() + ((size_t{p.y0} + size_t{y} * p.dy) * h.width + p.x0) * outSamples;
      const size_t step = size_t{p.dx} * outSamples;
      if (h.depth == 8 && !png.hasTrns && (h.colour == 2 || h.colour == 6)) {
        // The art's own kinds: the row's bytes are the pixels.
        if (p.dx == 1) {
          std::memcpy(dst, row, len);
        } else {
          for (uint32_t x = 0; x < pw; ++x, dst += step) std::memcpy(dst, row + size_t{x} * outSamples, outSamples);
        }
        continue;
      }
      for (uint32_t x = 0; x < pw; ++x, dst += step) {
        unsigned r = 0, g = 0, b = 0, a = 255;
        switch (h.colour) {
          case 0: {
            const unsigned v = sample(row, x, 0);
            r = g = b = to8(v);
            if (png.hasTrns && v == png.trnsKey[0]) a = 0;
            break;
          }
          case 2: {
            const unsigned vr = sample(row, x, 0), vg = sample(row, x, 1), vb = sample(row, x, 2);
            r = to8(vr), g = to8(vg), b = to8(vb);
            if (png.hasTrns && vr == png.trnsKey[0] && vg == png.trnsKey[1] && vb == png.trnsKey[2]) a = 0;
            break;
          }
          case 3: {
            const unsigned index = sample(row, x, 0);
            if (index >= static_cast<unsigned>(png.paletteSize)) {
              error = "a pixel names a colour past the palette";
              return false;
            }
            r = png.palette[index * 3], g = png.palette[index * 3 + 1], b = png.palette[index * 3 + 2];
            a = png.paletteAlpha[index];
            break;
          }
          case 4:
            r = g = b = to8(sample(row, x, 0));
            a = to8(sample(row, x, 1));
            break;
          default:  // 6
            r = to8(sample(row, x, 0)), g = to8(sample(row, x, 1)), b = to8(sample(row, x, 2));
            a = to8(sample(row, x, 3));
            break;
        }
        dst[0] = static_cast<uint8_t>(r), dst[1] = static_cast<uint8_t>(g), dst[2] = static_cast<uint8_t>(b);
        if (alpha) dst[3] = static_cast<uint8_t>(a);
      }
    }
  }
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  out.alpha = alpha;
  out.pixels = std::move(pixels);
  return true;
}

std::vector<uint8_t> HostPng::encodeRgb(const uint8_t* rgb, int width, int height, size_t pitch) {
  std::vector<uint8_t> out(kSignature, kSignature + sizeof kSignature);
  auto chunk = [&out](const char* type, const uint8_t* body, size_t len) {
    putBe32(out, static_cast<uint32_t>(len));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (len) out.insert(out.end(), body, body + len);
    putBe32(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), out.data() + start, static_cast<uInt>(len + 4))));
  };
  std::vector<uint8_t> header;
  putBe32(header, static_cast<uint32_t>(width));
  putBe32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, the five filters, not interlaced
  chunk("IHDR", header.data(), header.size());
  // Each row with the Sub filter: a frame's flat areas become runs of zeros.
  const size_t len = size_t(width) * 3;
  std::vector<uint8_t> rows((len + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = rows.data() + (len + 1) * size_t(y);
    const uint8_t* src = rgb + pitch * size_t(y);
    dst[0] = 1;
    for (size_t i = 0; i < len; ++i) dst[1 + i] = static_cast<uint8_t>(src[i] - (i >= 3 ? src[i - 3] : 0));
  }
  uLongf packed = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> z(packed);
  if (compress2(z.data(), &packed, rows.data(), static_cast<uLong>(rows.size()), 6) != Z_OK) return {};
  chunk("IDAT", z.data(), packed);
  chunk("IEND", nullptr, 0);
  return out;
}
