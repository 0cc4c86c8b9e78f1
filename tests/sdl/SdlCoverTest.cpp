// A cover on the SDL backend: what is drawn under it is left out, what crosses its edge is drawn
// beside it, and once the opaque art is painted over it the frame is the frame drawn without it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/draw/HostGraphics.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

constexpr int kW = 160, kH = 110;  // logical px of the screen

// A panel's art: transparent rounded corners and a soft edge around an opaque inside.
uint32_t panelPixel(int x, int y) {
  const int w = 90, h = 60, r = 5;
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x), cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
  if (d2 > r * r) return 0;
  const uint32_t a = x == 0 || y == 0 || x == w - 1 || y == h - 1 || d2 > (r - 1) * (r - 1) ? 0x90u : 0xFFu;
  return a << 24 | static_cast<uint32_t>(x * 41 % 256) << 16 | static_cast<uint32_t>(y * 23 % 256) << 8 | 0x40u;
}

std::vector<uint32_t> screen(SdlBackend& b) {
  const int zoom = b.zoom();
  std::vector<uint32_t> px(static_cast<size_t>(kW * zoom) * static_cast<size_t>(kH * zoom));
  SDL_RenderReadPixels(b.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * zoom * 4);
  return px;
}

TEST(SdlCover, WhatIsDrawnUnderItIsLeftOutAndTheFrameStaysTheSame) {
  for (int zoom : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    TempResources res;
    res.png("test/backdrop.png", kW + 30, kH, zoom, [](int x, int y) {
      return 0xFF000000u | static_cast<uint32_t>(x * 3 % 256) << 16 | static_cast<uint32_t>(y * 5 % 256) << 8;
    });
    res.png("test/sprite.png", 14, 10, zoom, [](int x, int y) {
      return static_cast<uint32_t>(x % 3 == 0    ? 0x00
                                   : (x + y) % 2 ? 0xFF
                                                 : 0x70)
                 << 24 |
             static_cast<uint32_t>(x * 17) << 8 | static_cast<uint32_t>(y * 25);
    });
    res.png("test/panel.png", 90, 60, zoom, panelPixel);
    auto b = headlessBackend(zoom, res.root.string(), kW, kH);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->fonts().ready()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
    HostImage backdrop, sprite, panel;
    ASSERT_TRUE(b->images().load("/test/backdrop.png", backdrop));
    ASSERT_TRUE(b->images().load("/test/sprite.png", sprite));
    ASSERT_TRUE(b->images().load("/test/panel.png", panel));
    ASSERT_GT(panel.opaque.w * panel.opaque.h, 0) << "the loader found no opaque part of the panel";
    const int px = 40, py = 30;  // the panel's top-left
    const HostRect cover{px + panel.opaque.x, py + panel.opaque.y, panel.opaque.w, panel.opaque.h};

    // The screen under the panel: draws of every kind wholly under the cover, across each of its
    // edges and corners, and beside it.
    auto scene = [&] {
      b->fill(0, 0, kW, kH, 0x203040, 1.0f);
      b->image(backdrop, -7, 0, HostAnchor::TOP_LEFT);
      for (int y = 10; y < kH; y += 17)
        for (int x = 20; x < kW; x += 19) b->image(sprite, x, y, HostAnchor::TOP_LEFT);
      b->region(sprite, 2, 1, 12, 9, HostTransform::MIRROR, cover.x - 5, cover.y + 8, 0, true);
      b->region(sprite, 0, 0, 14, 10, HostTransform::MIRROR_ROT90, cover.x + cover.w - 4, cover.y - 3, 0, true);
      b->fill(cover.x - 10, cover.y + 20, cover.w + 20, 6, 0xFFE8A0, 0.3f);
      b->fill(cover.x + 10, cover.y - 4, 8, cover.h + 8, 0x00FF00, 1.0f);
      b->fill(0, 0, kW, kH, 0x000000, 0.45f);  // the hub's dim layer
      b->text("Bà Lụa ở đây", cover.x - 12, cover.y + 30, 0, FontRole::boldWhite, std::nullopt, FontRole::boldDark);
      b->text("Dòng chữ", cover.x + 20, cover.y + 5, 0, FontRole::regular, std::nullopt, std::nullopt);
    };
    auto frame = [&](bool covered) {
      b->beginFrame(kW, kH);
      if (covered) b->cover(cover);
      scene();
      b->cover({});
      b->image(panel, px, py, HostAnchor::TOP_LEFT);
      return screen(*b);
    };
    const std::vector<uint32_t> whole = frame(false);
    const uint64_t before = b->stats().drawsCovered;
    const std::vector<uint32_t> covered = frame(true);
    EXPECT_GT(b->stats().drawsCovered, before) << "nothing was left out";
    size_t first = 0;
    while (first < whole.size() && whole[first] == covered[first]) ++first;
    EXPECT_EQ(first, whole.size()) << "first difference at " << first % static_cast<size_t>(kW * zoom) << ","
                                   << first / static_cast<size_t>(kW * zoom);
  }
}

}  // namespace
