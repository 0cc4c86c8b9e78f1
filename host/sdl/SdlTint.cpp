// SdlTint: the tinted blend of the software renderer, pixel for pixel.
#include "host/sdl/SdlTint.h"

#include <cstddef>

void SdlTint::blend(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t rgb) {
  const uint32_t mr = (rgb >> 16) & 0xFF, mg = (rgb >> 8) & 0xFF, mb = rgb & 0xFF;
  for (int y = 0; y < h; ++y) {
    const auto* in =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * srcPitch);
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstPitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t s = in[x];
      const uint32_t a = s >> 24;
      // A transparent pixel leaves what is there: most of a line of text.
      if (a == 0) continue;
      // The colour modulated, then premultiplied by alpha, then over the pixel: each step divides
      // by 255 as the renderer does.
      uint32_t r = ((s >> 16) & 0xFF) * mr / 255, g = ((s >> 8) & 0xFF) * mg / 255, b = (s & 0xFF) * mb / 255;
      if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
      const uint32_t d = out[x], inv = 255 - a;
      out[x] = (a + inv * (d >> 24) / 255) << 24 | (r + inv * ((d >> 16) & 0xFF) / 255) << 16 |
               (g + inv * ((d >> 8) & 0xFF) / 255) << 8 | (b + inv * (d & 0xFF) / 255);
    }
  }
}
