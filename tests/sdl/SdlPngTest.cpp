// HostPng against SDL_image's decoder on every kind of PNG (made here: each colour type and depth,
// both interlacings, every row filter, transparency), on files cut, flipped and malformed, and the
// frame writer read back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/HostPng.h"
#include "tests/support/PngFiles.h"

namespace {

using namespace PngFiles;

// SDL_image's reading of the same file, as R, G, B, A bytes.
Bytes sdlImageRgba(const Bytes& file, int& w, int& h) {
  // The memory is read in place, not copied, so file must live through the call; the 1 has
  // SDL_image close the stream. When loading fails w and h are left as they were, so callers start
  // them at 0 and check them before using the bytes.
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!s) return {};
  // RGBA32 names the order of the bytes in memory, R first, on little and big endian machines
  // alike.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  w = rgba->w, h = rgba->h;
  Bytes out(size_t(w) * h * 4);
  // Copied row by row, because a surface's pitch may be longer than its pixels while the result is
  // tightly packed.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + size_t(y) * w * 4, static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace

TEST(HostPng, EveryKindDecodesAsSdlImageDecodesIt) {
  // Transparent keys are stored as two bytes a sample, high byte first, even for 8-bit images:
  // grey 5, and the colour 3, 7, 11.
  Bytes palette, paletteAlpha, greyKey = {0, 5}, rgbKey = {0, 3, 0, 7, 0, 11};
  // Sixteen entries, with factors that keep each channel within a byte: the last is 240, 120, 75.
  for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 9), uint8_t(i * 5)});
  // Alpha runs from 0 at index 0 to 15 * 17 = 255 at index 15, so the palette has clear, partial
  // and opaque entries.
  for (int i = 0; i < 16; ++i) paletteAlpha.push_back(static_cast<uint8_t>(i * 17));
  const Bytes plte = chunkBytes("PLTE", palette);
  Bytes plteTrns = plte, trnsGrey = chunkBytes("tRNS", greyKey), trnsRgb = chunkBytes("tRNS", rgbKey);
  const Bytes trnsPalette = chunkBytes("tRNS", paletteAlpha);
  // The PNG standard wants the palette before its transparency, so the order of the two matters.
  plteTrns.insert(plteTrns.end(), trnsPalette.begin(), trnsPalette.end());
  // After the name come the PNG colour type and the bits per sample. The last false, on the keyed
  // grey, takes that kind out of the comparison with SDL_image.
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
      // An 8-bit index could reach 255, but the palette has 16 entries, so indices stop at 15.
      // Shallower palettes keep their own top, such as 1 for 1 bit.
      const unsigned limit = k.colour == 3 ? std::min(top, 15u) : top;
      auto value = [&](int x, int y, int s) {
        // The remainder keeps each sample in range while neighbours differ: at 2 bits, x = 1 in
        // row 0 gives 7919 % 4 = 3. At 8 bits, pixel (10, 7) of the 13 x 9 image comes out as 5,
        // the grey key.
        return (unsigned(x) * 7919u + unsigned(y) * 104729u + unsigned(s) * 31u) % (limit + 1);
      };
      const Bytes file = makePng(k, w, h, value);
      HostPng::Image img;
      std::string error;
      ASSERT_TRUE(HostPng::decode(file.data(), file.size(), img, error)) << error;
      ASSERT_EQ(img.width, w);
      ASSERT_EQ(img.height, h);
      // The decoder gives three bytes a pixel when there is no alpha, so the step through its
      // pixels changes with the kind; SDL_image's copy is always stepped by 4.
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
        // An image without alpha counts as opaque, which is what the conversion to RGBA gives on
        // the other side.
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
  // This leaves pixels in img, so the first refusal below also has to clear what an earlier
  // success left.
  ASSERT_TRUE(HostPng::decode(good.data(), good.size(), img, error)) << error;
  // Every cut short of the end of the image data, and every single bit flipped: refused or decoded,
  // never past the bytes given (the sanitizers watch), and a refusal says why and leaves nothing.
  const size_t iend = good.size() - 12;
  // The 12 bytes left off are the closing IEND chunk: length, type and checksum, with no data.
  // Even the longest cut therefore lacks a byte of what comes before it.
  for (size_t cut = 0; cut < iend; ++cut) {
    // Copied into a buffer of just this length, so that a read past the cut leaves the allocation
    // and is noticed. The full file with a smaller size would hide it.
    Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(HostPng::decode(part.data(), part.size(), img, error)) << "cut at " << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(img.pixels.empty());
  }
  // A flip may land where the image can still be decoded, so success is allowed and only a refusal
  // is checked.
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    Bytes flipped = good;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    if (!HostPng::decode(flipped.data(), flipped.size(), img, error)) {
      EXPECT_TRUE(img.pixels.empty());
    }
  }

  // A million pixels each way at 4 bytes each is 2^42 bytes, so the header alone must be enough to
  // refuse it. The five bytes after the sizes are depth, colour type, compression, filter and
  // interlace.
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
  // A sound 2 x 2 header for an 8-bit palette image, shared by the cases whose fault lies in the
  // chunks after it.
  Bytes smallHeader;
  be32(smallHeader, 2);
  be32(smallHeader, 2);
  smallHeader.insert(smallHeader.end(), {8, 3, 0, 0, 0});
  Bytes badCrc = good;
  // Byte 29: 8 of signature, 8 of length and type, then 13 of header data.
  badCrc[8 + 8 + 13] ^= 1;  // the header's checksum
  // The palette has one entry, so index 0 at x = 0 is valid and index 1 at x = 1 is past its end.
  Bytes indexPastPalette = makePng(Kind("palette", 3, 8, false, chunkBytes("PLTE", {1, 2, 3})), 2, 2,
                                   [](int x, int, int) { return unsigned(x); });
  // In a PNG an upper case first letter marks a chunk as critical, which is why XXXX may not
  // simply be skipped.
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
    // Cleared so that the message of the case before cannot pass for this one's.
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
  // The pitch is 111 + 5 = 116 bytes, so an encoder that took rows as packed would drift 5 bytes
  // further off with each row.
  const Bytes file = HostPng::encodeRgb(rgb.data(), kW, kH, pitch);
  HostPng::Image img;
  std::string error;
  ASSERT_TRUE(HostPng::decode(file.data(), file.size(), img, error)) << error;
  EXPECT_FALSE(img.alpha);
  // The decoded rows are packed at 111 bytes while the source steps by 116, so the two sides are
  // indexed differently.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 3; ++x) ASSERT_EQ(img.pixels[size_t(y) * kW * 3 + x], rgb[size_t(y) * pitch + x]);
  int w = 0, h = 0;
  const Bytes theirs = sdlImageRgba(file, w, h);
  // An ASSERT, because a failed read returns no bytes and the next line indexes into them.
  ASSERT_EQ(w, kW);
  // The green of pixel 3 in row 0: byte 13 at four bytes a pixel, byte 10 at three, with the value
  // 10 * 13 = 130.
  EXPECT_EQ(theirs[3 * 4 + 1], rgb[3 * 3 + 1]) << "other decoders read it too";
}
