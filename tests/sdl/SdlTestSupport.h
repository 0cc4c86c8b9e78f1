// Helpers of the SDL tests: a headless backend over a temporary resource folder, test PNGs, pixel checks.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/sdl/SdlBackend.h"

// A fresh resource folder per test process, removed at the end.
class TempResources {
 public:
  TempResources() {
    root = std::filesystem::temp_directory_path() / ("torvane-sdl-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~TempResources() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // Writes a w x h logical image at zoom z as <root>/x<z>/<rel>: each logical pixel a z x z block of
  // colour(x, y) (0xAARRGGBB; alpha 0 leaves it transparent).
  void png(const std::string& rel, int w, int h, int z, const std::function<uint32_t(int, int)>& colour) const {
    auto file = root / std::string("x").append(std::to_string(z)) / rel;
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * z, h * z, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int py = 0; py < h * z; ++py)
      for (int px = 0; px < w * z; ++px)
        static_cast<uint32_t*>(s->pixels)[py * s->pitch / 4 + px] = colour(px / z, py / z);
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  std::filesystem::path root;
};

inline std::unique_ptr<SdlBackend> headlessBackend(int zoom, const std::string& root, int w = 64, int h = 48,
                                                   std::vector<std::string> fontDirs = {}) {
  SdlBackendConfig c;
  c.width = w;
  c.height = h;
  c.zoom = zoom;
  c.headless = true;
  c.resourceRoot = root;
  c.fontDirs = std::move(fontDirs);
  return SdlBackend::create(c);
}

// Colour distance per channel, for blended pixels.
inline bool near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int shift = 0; shift <= 16; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -tolerance || d > tolerance) return false;
  }
  return true;
}

inline std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", v);
  return buf;
}
