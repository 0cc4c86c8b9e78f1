// The SDL backend's pixels: anchors, transforms, region cuts, clipping, alpha blending and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/draw/HostGraphics.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

constexpr uint32_t kBg = 0x000000;

// A 3 x 2 image whose six pixels all differ, so every transform is told apart.
constexpr uint32_t kPattern[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFF00, 0x00FFFF, 0xFF00FF}};

class SdlRender : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    zoom = GetParam();
    res.png("test/pattern.png", 3, 2, zoom, [](int x, int y) { return 0xFF000000u | kPattern[y][x]; });
    b = headlessBackend(zoom, res.root.string());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->images().load("/test/pattern.png", img));
    b->beginFrame(64, 48);
  }
  // The colour of logical pixel (x, y), checked at every output pixel of its block.
  uint32_t at(int x, int y) {
    uint32_t first = b->pixel(x * zoom, y * zoom);
    for (int j = 0; j < zoom; ++j)
      for (int i = 0; i < zoom; ++i) EXPECT_EQ(b->pixel(x * zoom + i, y * zoom + j), first) << x << "," << y;
    return first;
  }
  // Every logical pixel of the screen: inside the box (bx, by, w, h) it must be expect(x - bx, y - by),
  // outside the background.
  void expectBox(int bx, int by, int w, int h, const std::function<uint32_t(int, int)>& expect) {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        bool inside = x >= bx && x < bx + w && y >= by && y < by + h;
        uint32_t want = inside ? expect(x - bx, y - by) : kBg;
        uint32_t got = b->pixel(x * zoom, y * zoom);
        if (got != want) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << hex(got) << ", expected " << hex(want);
          return;
        }
      }
  }

  int zoom = 1;
  TempResources res;
  std::unique_ptr<SdlBackend> b;
  HostImage img;
};

TEST_P(SdlRender, ImageAnchorsPlaceTheTopLeftCorner) {
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  struct Case {
    int anchor, left, top;  // the image's top-left when drawn at (20, 20)
  } cases[] = {
      {HostAnchor::TOP_LEFT, 20, 20},
      {HostAnchor::LEFT | HostAnchor::TOP, 20, 20},
      {HostAnchor::CENTER, 19, 19},
      {HostAnchor::HCENTER | HostAnchor::TOP, 19, 20},
      {HostAnchor::RIGHT | HostAnchor::TOP, 17, 20},
      {HostAnchor::RIGHT | HostAnchor::BOTTOM, 17, 18},
      {HostAnchor::LEFT | HostAnchor::VCENTER, 20, 19},
      {HostAnchor::HCENTER | HostAnchor::BOTTOM, 19, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    b->beginFrame(64, 48);
    b->image(img, 20, 20, c.anchor);
    expectBox(c.left, c.top, 3, 2, [](int x, int y) { return kPattern[y][x]; });
  }
}

TEST_P(SdlRender, RegionTransformsMapEveryPixel) {
  struct Case {
    int transform, w, h;                       // the box drawn
    std::function<uint32_t(int, int)> source;  // box pixel -> image pixel colour
  } cases[] = {
      {HostTransform::NONE, 3, 2, [](int x, int y) { return kPattern[y][x]; }},
      {HostTransform::MIRROR, 3, 2, [](int x, int y) { return kPattern[y][2 - x]; }},
      // Mirrored and turned a quarter: width and height swap, the image's top row ends up on the
      // right, its left column at the bottom.
      {HostTransform::MIRROR_ROT90, 2, 3, [](int x, int y) { return kPattern[1 - x][2 - y]; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transform);
    b->beginFrame(64, 48);
    b->region(img, 0, 0, 3, 2, c.transform, 10, 12, HostAnchor::TOP_LEFT, false);
    expectBox(10, 12, c.w, c.h, c.source);
    // Centred: the turned box is centred on its own, swapped size.
    b->beginFrame(64, 48);
    b->region(img, 0, 0, 3, 2, c.transform, 30, 30, HostAnchor::CENTER, false);
    expectBox(30 - c.w / 2, 30 - c.h / 2, c.w, c.h, c.source);
  }
}

TEST_P(SdlRender, RegionFramesAndCutsAtTheImageEdge) {
  // One frame of a sheet: the second column only.
  b->region(img, 1, 0, 1, 2, HostTransform::NONE, 5, 5, HostAnchor::TOP_LEFT, true);
  expectBox(5, 5, 1, 2, [](int, int y) { return kPattern[y][1]; });
  // A region hanging over the right edge draws only the pixels the image has, where they belong.
  b->beginFrame(64, 48);
  b->region(img, 1, 0, 4, 2, HostTransform::NONE, 5, 5, HostAnchor::TOP_LEFT, true);
  expectBox(5, 5, 2, 2, [](int x, int y) { return kPattern[y][1 + x]; });
  // Mirrored, the missing part is on the left of the box.
  b->beginFrame(64, 48);
  b->region(img, 1, 0, 4, 2, HostTransform::MIRROR, 5, 5, HostAnchor::TOP_LEFT, true);
  expectBox(7, 5, 2, 2, [](int x, int y) { return kPattern[y][2 - x]; });
  // Wholly outside the image, or empty: nothing.
  b->beginFrame(64, 48);
  b->region(img, 5, 5, 3, 3, HostTransform::NONE, 5, 5, HostAnchor::TOP_LEFT, true);
  b->region(img, 0, 0, 0, 2, HostTransform::NONE, 5, 5, HostAnchor::TOP_LEFT, true);
  b->region(img, 0, 0, 3, -1, HostTransform::MIRROR_ROT90, 5, 5, HostAnchor::TOP_LEFT, true);
  expectBox(0, 0, 0, 0, [](int, int) { return kBg; });
}

TEST_P(SdlRender, ClipBoundsEveryKindOfDraw) {
  HostGraphics g(*b);
  g.beginFrame(64, 48);
  g.translate(4, 4);
  g.setClip(6, 6, 10, 8);  // absolute (10, 10, 10, 8)
  g.fillRect(0, 0, 60, 40, 0xFFFFFF);
  g.drawImage(&img, 14, 12, HostAnchor::TOP_LEFT);  // absolute (18, 16): its right column is cut
  expectBox(10, 10, 10, 8, [](int x, int y) {
    if (x >= 8 && y >= 6) return kPattern[y - 6][x - 8];
    return 0xFFFFFFu;
  });
  // An empty clip draws nothing at all.
  b->beginFrame(64, 48);
  b->clip({10, 10, 0, 5});
  b->fill(0, 0, 64, 48, 0xFFFFFF, 1.0f);
  b->image(img, 10, 10, 0);
  expectBox(0, 0, 0, 0, [](int, int) { return kBg; });
  // A new frame draws on the whole screen again.
  b->beginFrame(64, 48);
  b->fill(0, 0, 64, 48, 0x123456, 1.0f);
  expectBox(0, 0, 64, 48, [](int, int) { return 0x123456u; });
}

TEST_P(SdlRender, AlphaFillsBlendOverWhatIsDrawn) {
  b->fill(0, 0, 64, 48, 0x0000FF, 1.0f);
  b->fill(0, 0, 10, 10, 0xFFFFFF, 0.5f);
  b->fill(10, 0, 10, 10, 0xFF0000, 0.25f);
  b->fill(20, 0, 10, 10, 0xFF0000, 0.0f);  // invisible
  b->fill(30, 0, 10, 10, 0x00FF00, 1.5f);  // more than opaque is opaque
  b->fill(40, 0, -5, 10, 0xFFFFFF, 1.0f);  // negative size: nothing
  EXPECT_TRUE(near(at(5, 5), 0x8080FF)) << hex(at(5, 5));
  EXPECT_TRUE(near(at(15, 5), 0x4000BF)) << hex(at(15, 5));
  EXPECT_EQ(at(25, 5), 0x0000FFu);
  EXPECT_EQ(at(35, 5), 0x00FF00u);
  EXPECT_EQ(at(37, 5), 0x00FF00u);
  EXPECT_EQ(at(45, 5), 0x0000FFu);
  // The dim layer of the feature hub: black at 45 % over white.
  b->fill(0, 20, 10, 10, 0xFFFFFF, 1.0f);
  b->fill(0, 20, 10, 10, 0x000000, 0.45f);
  EXPECT_TRUE(near(at(5, 25), 0x8C8C8C)) << hex(at(5, 25));
}

// A blended fill gives exactly the pixels (alpha too) of the renderer's own blended fill, over a
// background of every channel value, cut by the clip and the screen's edges.
TEST(SdlBlendFill, GivesTheRenderersPixelsExactly) {
  TempResources res;
  auto b = headlessBackend(2, res.root.string(), 256, 24);
  ASSERT_NE(b, nullptr);
  const float alphas[] = {0.02f, 0.12f, 0.45f, 0.5f, 0.9f, 0.999f};
  const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x1A0604, 0xFFE8A0};
  const HostRect clips[] = {{0, 0, 256, 24}, {37, 3, 150, 11}};
  auto frame = [&](const HostRect& clip) {
    b->beginFrame(256, 24);
    for (int x = 0; x < 256; ++x) {
      const auto v = static_cast<uint32_t>(x);
      b->fill(x, 0, 1, 24, (v << 16) | ((255 - v) << 8) | ((v * 7) & 0xFF), 1.0f);
    }
    b->clip(clip);
  };
  auto pixels = [&] {
    std::vector<uint32_t> px(512 * 48);
    SDL_RenderReadPixels(b->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 512 * 4);
    return px;
  };
  for (const HostRect& clip : clips)
    for (float alpha : alphas)
      for (uint32_t rgb : colours) {
        SCOPED_TRACE(hex(rgb) + " at " + std::to_string(alpha) + ", clip x " + std::to_string(clip.x));
        frame(clip);
        const auto a = static_cast<Uint8>(std::lround(alpha * 255.0f));
        SDL_SetRenderDrawBlendMode(b->renderer(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(b->renderer(), static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                               static_cast<Uint8>(rgb), a);
        const SDL_Rect r{-6, 4, 530, 30};  // past the left and right edges, cut at the bottom
        SDL_RenderFillRect(b->renderer(), &r);
        const std::vector<uint32_t> expected = pixels();
        frame(clip);
        b->fill(-3, 2, 265, 15, rgb, alpha);
        const std::vector<uint32_t> got = pixels();
        size_t first = 0;
        while (first < got.size() && got[first] == expected[first]) ++first;
        EXPECT_EQ(first, got.size()) << "first difference at " << first % 512 << "," << first / 512;
      }
}

TEST_P(SdlRender, OutputIsZoomTimesTheLogicalScreen) {
  b->fill(10, 10, 1, 1, 0xFFFFFF, 1.0f);
  // The block of one logical pixel, and nothing beside it.
  EXPECT_EQ(at(10, 10), 0xFFFFFFu);
  EXPECT_EQ(b->pixel(10 * zoom - 1, 10 * zoom), kBg);
  EXPECT_EQ(b->pixel(11 * zoom, 11 * zoom), kBg);
  int x = 11 * zoom - 1, y = 11 * zoom - 1;
  EXPECT_EQ(b->pixel(x, y), 0xFFFFFFu);
  // Pointer positions come back in logical px.
  b->toLogical(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
}

INSTANTIATE_TEST_SUITE_P(Zoom, SdlRender, ::testing::Values(1, 2, 3, 4));

TEST(SdlRenderFrame, HugeCoordinatesAndMissingTexturesDrawNothing) {
  TempResources res;
  auto b = headlessBackend(4, res.root.string());
  ASSERT_NE(b, nullptr);
  b->beginFrame(64, 48);
  HostImage none;  // a test image: no texture
  none.width = 10;
  none.height = 10;
  b->image(none, 0, 0, 0);
  b->region(none, 0, 0, 10, 10, HostTransform::MIRROR_ROT90, 0, 0, 0, true);
  b->fill(1 << 30, 1 << 30, 1 << 30, 1 << 30, 0xFFFFFF, 1.0f);
  b->fill(-(1 << 30), 0, 10, 10, 0xFFFFFF, 1.0f);
  b->icon(-3, 10, 10, 0, 0);
  for (int y = 0; y < 48 * 4; y += 7)
    for (int x = 0; x < 64 * 4; x += 7) ASSERT_EQ(b->pixel(x, y), kBg) << x << "," << y;
  b->endFrame();
}

}  // namespace
