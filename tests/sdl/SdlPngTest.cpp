// HostPng against SDL_image's decoder on every kind of PNG (made here: each colour type and depth,
// both interlacings, every row filter, transparency), on files cut, flipped and malformed, and the
// frame writer read back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/HostPng.h"

namespace {

using Bytes = std::vector<uint8_t>;

void be32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
  be32(out, static_cast<uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  be32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

int predictor(int type, int left, int up, int upLeft) {
  switch (type) {
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      return (left + up) / 2;
    case 4: {
      const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
      return pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft);
    }
    default:
      return 0;
  }
}

// A PNG of the given kind whose sample s of pixel (x, y) is value(x, y, s), below 2^depth; row r of
// each pass is filtered with filter r % 5.
struct Kind {
  Kind(const char* w, int c, int d, bool i = false, Bytes e = {}, bool sdl = true)
      : what(w), colour(c), depth(d), interlaced(i), extra(std::move(e)), sdlReadsIt(sdl) {}
  const char* what;
  int colour, depth;
  bool interlaced;
  Bytes extra;      // chunks between the header and the data (PLTE, tRNS)
  bool sdlReadsIt;  // SDL_image reads it right (it reads a grey image with a key colour as noise)
};

Bytes makePng(const Kind& k, int w, int h, const std::function<unsigned(int, int, int)>& value) {
  const int samples = k.colour == 2 ? 3 : k.colour == 4 ? 2 : k.colour == 6 ? 4 : 1;
  const int bits = samples * k.depth, bpp = std::max(1, bits / 8);
  struct Pass {
    int x0, y0, dx, dy;
  };
  std::vector<Pass> passes = {{0, 0, 1, 1}};
  if (k.interlaced)
    passes = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  Bytes raw;
  for (const Pass& p : passes) {
    const int pw = w > p.x0 ? (w - p.x0 + p.dx - 1) / p.dx : 0, ph = h > p.y0 ? (h - p.y0 + p.dy - 1) / p.dy : 0;
    if (!pw || !ph) continue;
    const size_t len = (size_t(pw) * bits + 7) / 8;
    Bytes prev(len, 0);
    for (int y = 0; y < ph; ++y) {
      Bytes row(len, 0);
      for (int x = 0; x < pw; ++x)
        for (int s = 0; s < samples; ++s) {
          const unsigned v = value(p.x0 + x * p.dx, p.y0 + y * p.dy, s);
          if (k.depth == 16) {
            row[(size_t(x) * samples + s) * 2] = static_cast<uint8_t>(v >> 8);
            row[(size_t(x) * samples + s) * 2 + 1] = static_cast<uint8_t>(v);
          } else if (k.depth == 8) {
            row[size_t(x) * samples + s] = static_cast<uint8_t>(v);
          } else {
            const size_t bit = size_t(x) * k.depth;
            row[bit / 8] |= static_cast<uint8_t>(v << (8 - k.depth - bit % 8));
          }
        }
      const int filter = y % 5;
      raw.push_back(static_cast<uint8_t>(filter));
      for (size_t i = 0; i < len; ++i) {
        const int left = i >= size_t(bpp) ? row[i - bpp] : 0, upLeft = i >= size_t(bpp) ? prev[i - bpp] : 0;
        raw.push_back(static_cast<uint8_t>(row[i] - predictor(filter, left, prev[i], upLeft)));
      }
      prev = row;
    }
  }
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(packed);
  compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(packed);
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  be32(header, static_cast<uint32_t>(w));
  be32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {static_cast<uint8_t>(k.depth), static_cast<uint8_t>(k.colour), 0, 0,
                               static_cast<uint8_t>(k.interlaced)});
  chunk(out, "IHDR", header);
  out.insert(out.end(), k.extra.begin(), k.extra.end());
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

// SDL_image's reading of the same file, as R, G, B, A bytes.
Bytes sdlImageRgba(const Bytes& file, int& w, int& h) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  w = rgba->w, h = rgba->h;
  Bytes out(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + size_t(y) * w * 4, static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

Bytes chunkBytes(const char* type, const Bytes& body) {
  Bytes out;
  chunk(out, type, body);
  return out;
}

}  // namespace

TEST(HostPng, EveryKindDecodesAsSdlImageDecodesIt) {
  Bytes palette, paletteAlpha, greyKey = {0, 5}, rgbKey = {0, 3, 0, 7, 0, 11};
  for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 9), uint8_t(i * 5)});
  for (int i = 0; i < 16; ++i) paletteAlpha.push_back(static_cast<uint8_t>(i * 17));
  const Bytes plte = chunkBytes("PLTE", palette);
  Bytes plteTrns = plte, trnsGrey = chunkBytes("tRNS", greyKey), trnsRgb = chunkBytes("tRNS", rgbKey);
  const Bytes trnsPalette = chunkBytes("tRNS", paletteAlpha);
  plteTrns.insert(plteTrns.end(), trnsPalette.begin(), trnsPalette.end());
  std::vector<Kind> kinds = {
      {"grey 1 bit", 0, 1},
      {"grey 2 bits", 0, 2},
      {"grey 4 bits", 0, 4},
      {"grey 8 bits", 0, 8},
      {"grey 16 bits", 0, 16},
      {"RGB 8 bits", 2, 8},
      {"RGB 16 bits", 2, 16},
      {"palette 1 bit", 3, 1, false, plte},
      {"palette 4 bits", 3, 4, false, plte},
      {"palette 8 bits", 3, 8, false, plte},
      {"grey, alpha 8", 4, 8},
      {"grey, alpha 16", 4, 16},
      {"RGBA 8 bits", 6, 8},
      {"RGBA 16 bits", 6, 16},
      {"RGBA interlaced", 6, 8, true},
      {"RGB interlaced", 2, 8, true},
      {"grey 2 bits interlaced", 0, 2, true},
      {"palette with alpha", 3, 8, false, plteTrns},
      {"grey with a key", 0, 8, false, trnsGrey, false},
      {"RGB with a key", 2, 8, false, trnsRgb},
      {"palette 2 bits interlaced", 3, 2, true, plte},
  };
  // Sides that leave Adam7's passes short and the sub-byte rows partly filled.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{13, 9}, {1, 1}, {3, 17}}) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.what) + " " + std::to_string(w) + "x" + std::to_string(h));
      const unsigned top = (1u << k.depth) - 1;
      const unsigned limit = k.colour == 3 ? std::min(top, 15u) : top;
      auto value = [&](int x, int y, int s) {
        return (unsigned(x) * 7919u + unsigned(y) * 104729u + unsigned(s) * 31u) % (limit + 1);
      };
      const Bytes file = makePng(k, w, h, value);
      HostPng::Image img;
      std::string error;
      ASSERT_TRUE(HostPng::decode(file.data(), file.size(), img, error)) << error;
      ASSERT_EQ(img.width, w);
      ASSERT_EQ(img.height, h);
      const size_t n = img.alpha ? 4 : 3;
      if (!k.sdlReadsIt) {
        // A grey of 8 bits whose key is 5: that grey is transparent, every other opaque.
        for (size_t i = 0; i < size_t(w) * h; ++i) {
          const unsigned v = value(int(i) % w, int(i) / w, 0);
          ASSERT_TRUE(img.alpha);
          ASSERT_EQ(img.pixels[i * 4 + 3], v == 5 ? 0 : 255) << "pixel " << i;
          for (size_t c = 0; c < 3; ++c) ASSERT_EQ(img.pixels[i * 4 + c], v) << "pixel " << i;
        }
        continue;
      }
      int sw = 0, sh = 0;
      const Bytes theirs = sdlImageRgba(file, sw, sh);
      ASSERT_EQ(sw, w);
      ASSERT_EQ(sh, h);
      for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t a = img.alpha ? img.pixels[i * n + 3] : 0xFF;
        ASSERT_EQ(a, theirs[i * 4 + 3]) << "pixel " << i;
        if (a == 0) continue;  // a keyed pixel's colour is nobody's
        for (size_t c = 0; c < 3; ++c) ASSERT_EQ(img.pixels[i * n + c], theirs[i * 4 + c]) << "pixel " << i << " " << c;
      }
    }
  }
}

TEST(HostPng, BrokenFilesAreRefusedWithoutHarm) {
  auto value = [](int x, int y, int s) { return unsigned(x * 31 + y * 17 + s * 5) & 0xFF; };
  const Bytes good = makePng(Kind("RGBA", 6, 8), 9, 7, value);
  HostPng::Image img;
  std::string error;
  ASSERT_TRUE(HostPng::decode(good.data(), good.size(), img, error)) << error;
  // Every cut short of the end of the image data, and every single bit flipped: refused or decoded,
  // never past the bytes given (the sanitizers watch), and a refusal says why and leaves nothing.
  const size_t iend = good.size() - 12;
  for (size_t cut = 0; cut < iend; ++cut) {
    Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(HostPng::decode(part.data(), part.size(), img, error)) << "cut at " << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(img.pixels.empty());
  }
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    Bytes flipped = good;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    if (!HostPng::decode(flipped.data(), flipped.size(), img, error)) {
      EXPECT_TRUE(img.pixels.empty());
    }
  }

  Bytes header;
  be32(header, 1u << 20);
  be32(header, 1u << 20);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  const Bytes sig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto withChunks = [&](std::initializer_list<Bytes> chunks) {
    Bytes out = sig;
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
  };
  Bytes smallHeader;
  be32(smallHeader, 2);
  be32(smallHeader, 2);
  smallHeader.insert(smallHeader.end(), {8, 3, 0, 0, 0});
  Bytes badCrc = good;
  badCrc[8 + 8 + 13] ^= 1;  // the header's checksum
  Bytes indexPastPalette = makePng(Kind("palette", 3, 8, false, chunkBytes("PLTE", {1, 2, 3})), 2, 2,
                                   [](int x, int, int) { return unsigned(x); });
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"a header past the size bound", withChunks({chunkBytes("IHDR", header)})},
      {"a palette image without its palette", withChunks({chunkBytes("IHDR", smallHeader), chunkBytes("IEND", {})})},
      {"a wrong header checksum", badCrc},
      {"an unknown critical chunk",
       withChunks({chunkBytes("IHDR", smallHeader), chunkBytes("XXXX", {1}), chunkBytes("IEND", {})})},
      {"a pixel past the palette", indexPastPalette},
      {"no image data",
       withChunks({chunkBytes("IHDR", smallHeader), chunkBytes("PLTE", {1, 2, 3}), chunkBytes("IEND", {})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_FALSE(HostPng::decode(c.file.data(), c.file.size(), img, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(img.pixels.empty());
  }
}

TEST(HostPng, WrittenFramesReadBackAsTheyWere) {
  constexpr int kW = 37, kH = 11;
  Bytes rgb(size_t(kW) * kH * 3 + 5 * kH);  // rows 5 bytes longer than the pixels: a pitch of its own
  const size_t pitch = size_t(kW) * 3 + 5;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 3; ++x) rgb[size_t(y) * pitch + x] = static_cast<uint8_t>(x * 13 + y * 7);
  const Bytes file = HostPng::encodeRgb(rgb.data(), kW, kH, pitch);
  HostPng::Image img;
  std::string error;
  ASSERT_TRUE(HostPng::decode(file.data(), file.size(), img, error)) << error;
  EXPECT_FALSE(img.alpha);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 3; ++x) ASSERT_EQ(img.pixels[size_t(y) * kW * 3 + x], rgb[size_t(y) * pitch + x]);
  int w = 0, h = 0;
  const Bytes theirs = sdlImageRgba(file, w, h);
  ASSERT_EQ(w, kW);
  EXPECT_EQ(theirs[3 * 4 + 1], rgb[3 * 3 + 1]) << "other decoders read it too";
}
