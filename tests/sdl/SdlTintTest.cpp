// The headless frame's tinted blend against the software renderer's own, pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/sdl/SdlTint.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

// Every source alpha (x) over every destination value (y, in every channel and in alpha), white as
// the glyphs of a text are, or of mixed colours.
void expectTheRenderersPixels(uint32_t rgb, bool white) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(src && dst);
  // Seeding with the tint gives each tint the same source colours on every run, so a mismatch can
  // be reproduced.
  std::mt19937 random(rgb);
  std::vector<uint32_t> under(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t colour = white ? 0xFFFFFFu : random() & 0xFFFFFFu;
      static_cast<uint32_t*>(src->pixels)[y * src->pitch / 4 + x] = static_cast<uint32_t>(x) << 24 | colour;
      const auto v = static_cast<uint32_t>(y);
      // Green runs against red, and 7 is odd, so blue also takes all 256 values, in another order:
      // y = 100 gives alpha 100, red 100, green 155, blue 188.
      under[static_cast<size_t>(y * 256 + x)] = v << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 0xFF);
    }
  // Copied pixel by pixel because a surface row may be padded to its pitch, while the vector's
  // rows are packed.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) static_cast<uint32_t*>(dst->pixels)[y * dst->pitch / 4 + x] = under[y * 256 + x];
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  // The casts keep the low 8 bits, so 0x3A1F9C is split into 3A, 1F and 9C.
  SDL_SetSurfaceColorMod(src, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
  // Both blends must start from the same destination, so this one works on its own copy of it.
  std::vector<uint32_t> ours = under;
  SdlTint::blend(static_cast<const uint32_t*>(src->pixels), src->pitch, ours.data(), 256 * 4, 256, 256, rgb);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t want = static_cast<uint32_t*>(dst->pixels)[y * dst->pitch / 4 + x];
      if (ours[static_cast<size_t>(y * 256 + x)] != want) {
        // The first mismatch ends this tint, sparing up to 65536 reports; the failure is not
        // fatal, so the caller goes on to the next tint.
        ADD_FAILURE() << "alpha " << x << " over " << std::hex << under[y * 256 + x] << ": " << ours[y * 256 + x]
                      << ", the renderer's " << want;
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        return;
      }
    }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

TEST(SdlTint, GivesTheRenderersPixelsExactly) {
  for (uint32_t m = 0; m < 256; ++m) {
    // Each channel passes through all 256 values, as 3 is odd: m = 100 gives 100, 155, 44. Red and
    // green add up to 255, so white never comes up.
    const uint32_t rgb = m << 16 | (255 - m) << 8 | (m * 3 & 0xFF);
    ASSERT_TRUE(SdlTint::applies(rgb));
    SCOPED_TRACE(hex(rgb));
    expectTheRenderersPixels(rgb, true);
  }
  EXPECT_FALSE(SdlTint::applies(0xFFFFFF)) << "the renderer blends white without the tint";
  // Black, one step short of white, and two uneven tints.
  for (uint32_t rgb : {0x000000u, 0xFFFFFEu, 0x3A1F9Cu, 0xFFE8A0u}) {
    SCOPED_TRACE(hex(rgb) + " over mixed colours");
    expectTheRenderersPixels(rgb, false);
  }
}

}  // namespace
