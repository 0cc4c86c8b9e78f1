// SdlTint: a white picture tinted and blended onto ARGB8888 pixels with the software renderer's own
// arithmetic, for the plain texts of a headless frame (SDL's tinted blend is several times slower).
#pragma once

#include <cstdint>

class SdlTint {
 public:
  // Blends the w x h ARGB8888 pixels of src, each colour channel multiplied by that of rgb (0xRRGGBB),
  // onto dst as SDL's blend of a colour-modulated texture does: the pixels, alpha too, are exactly
  // the renderer's. Pitches in bytes. Not for white: the renderer blends a texture tinted white as an
  // untinted one, with other arithmetic (applies reports which).
  static bool applies(uint32_t rgb) { return (rgb & 0xFFFFFFu) != 0xFFFFFFu; }
  static void blend(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t rgb);
};
