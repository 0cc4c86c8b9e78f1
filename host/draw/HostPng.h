// HostPng: PNG files read into 8-bit RGB or RGBA pixels and written from RGB pixels, through libpng.
// Every kind of the format is read (grey, grey with alpha, RGB, RGBA, palette; 1 to 16 bits; Adam7
// interlacing; tRNS); 16-bit samples keep their high byte. A file that breaks the format (bad
// signature, chunk or checksum, a missing or short image, an unknown critical chunk, a size past the
// bound) is refused with the reason, and nothing is half-decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HostPng {
 public:
  struct Image {
    int width = 0, height = 0;
    bool alpha = false;           // 4 bytes a pixel (R, G, B, A), else 3 (R, G, B)
    std::vector<uint8_t> pixels;  // rows top to bottom, width * (alpha ? 4 : 3) bytes each
  };
  // Neither side of an image may exceed it, nor the pixels kMaxPixels: a bound far above any art.
  static constexpr uint32_t kMaxSide = 16384;
  static constexpr uint64_t kMaxPixels = uint64_t{64} << 20;

  // False, with error set and out left empty, when the bytes are not a PNG image this can show.
  static bool decode(const uint8_t* data, size_t size, Image& out, std::string& error);
  // A PNG file of 8-bit RGB rows (3 bytes a pixel, pitch bytes from one row to the next); empty when
  // none can be written (no pixels, a side past the format, no memory).
  static std::vector<uint8_t> encodeRgb(const uint8_t* rgb, int width, int height, size_t pitch);
};
