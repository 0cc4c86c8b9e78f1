// PNG files of every kind, made field by field for the decoder's tests and the fuzz seeds: each colour
// type and depth, both interlacings, every row filter, extra chunks between the header and the data.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace PngFiles {

using Bytes = std::vector<uint8_t>;

inline void be32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline void chunk(Bytes& out, const char* type, const Bytes& body) {
  be32(out, static_cast<uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  be32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

inline int predictor(int type, int left, int up, int upLeft) {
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

inline Bytes makePng(const Kind& k, int w, int h, const std::function<unsigned(int, int, int)>& value) {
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

inline Bytes chunkBytes(const char* type, const Bytes& body) {
  Bytes out;
  chunk(out, type, body);
  return out;
}

}  // namespace PngFiles
