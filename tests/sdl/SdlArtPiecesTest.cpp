// Art with transparency drawn by its pieces: the cut holds every visible pixel once, and the pieces
// drawn give exactly the pixels of the whole picture blended, in every kind of draw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/sdl/SdlArtPieces.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

// A panel's art: rounded transparent corners, an edge of every partial alpha, an opaque inside of
// varied colours with a translucent hole that forces cuts inside it, and a transparent margin.
uint32_t panelPixel(int x, int y, int w, int h) {
  const int m = 2, r = 6;  // margin and corner radius, logical px
  if (x < m || y < m || x >= w - m || y >= h - m) return 0;
  // Finds the centre of the nearest corner circle by clamping into the inner box, x to 8..111 for
  // a width of 120. At (3, 3) the centre is (8, 8) and 25 + 25 = 50 exceeds 36, so the pixel is
  // transparent. Along a straight side one difference is 0 and the other at most 6, so nothing is
  // cut there.
  const int cx = x < m + r ? m + r : (x >= w - m - r ? w - m - r - 1 : x);
  const int cy = y < m + r ? m + r : (y >= h - m - r ? h - m - r - 1 : y);
  if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) return 0;
  // The colour depends on the position, so a piece drawn from the wrong place or turned the wrong
  // way shows up as different pixels.
  const uint32_t rgb = (static_cast<uint32_t>(x * 37) & 0xFF) << 16 | (static_cast<uint32_t>(y * 53) & 0xFF) << 8 |
                       (static_cast<uint32_t>(x * y) & 0xFF);
  uint32_t a = 0xFF;
  // The remainder is 0 to 253, so the alpha is 1 to 254: an edge pixel is never wholly invisible
  // and never opaque. At (2, 10) it is 1 + 124 = 125.
  if (x == m || y == m || x == w - m - 1 || y == h - m - 1) a = static_cast<uint32_t>(1 + (x * 7 + y * 11) % 254);
  if (x >= w / 2 && x < w / 2 + 3 && y >= h / 2 && y < h / 2 + 2) a = 0x80;
  return a << 24 | rgb;
}

std::vector<uint32_t> pixels(SDL_Surface* s) {
  std::vector<uint32_t> out;
  // The pitch is in bytes and may include padding, so the source index uses pitch / 4 while the
  // result is packed at exactly w pixels a row. This needs a surface of 32-bit pixels.
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      out.push_back(static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x]);
  return out;
}

// Every visible pixel in exactly one piece, and an opaque piece only over opaque pixels.
void expectCutHoldsEveryVisiblePixelOnce(SDL_Surface* s, const std::vector<SdlArtPieces::Piece>& pieces) {
  const std::vector<uint32_t> px = pixels(s);
  std::vector<int> covered(px.size(), 0);
  for (const auto& p : pieces) {
    // Checked before the loops below, which index covered by these bounds; a piece reaching
    // outside the surface would write past its end. Empty pieces are refused too.
    ASSERT_TRUE(p.r.x >= 0 && p.r.y >= 0 && p.r.w > 0 && p.r.h > 0 && p.r.x + p.r.w <= s->w && p.r.y + p.r.h <= s->h);
    for (int y = p.r.y; y < p.r.y + p.r.h; ++y)
      for (int x = p.r.x; x < p.r.x + p.r.w; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x);
        ++covered[i];
        if (p.opaque) {
          ASSERT_EQ(px[i] >> 24, 0xFFu) << "an opaque piece over " << x << "," << y;
        }
      }
  }
  for (size_t i = 0; i < px.size(); ++i) {
    const int want = (px[i] >> 24) != 0 ? 1 : 0;
    // A visible pixel must be covered once, since blending it twice would change the result. A
    // transparent one may lie in no piece or in one, because blending alpha 0 changes nothing, but
    // not in two.
    if (covered[i] != want && !(want == 0 && covered[i] == 1))
      FAIL() << "pixel " << i % static_cast<size_t>(s->w) << "," << i / static_cast<size_t>(s->w) << " is in "
             << covered[i] << " pieces";
  }
}

TEST(SdlArtPieces, TheCutHoldsEveryVisiblePixelOnce) {
  struct Case {
    const char* name;
    int w, h;
    std::function<uint32_t(int, int)> colour;
    int anOpaquePiece;  // 1: the cut must find something to copy, 0: it must not, -1: either
  } cases[] = {
      {"a panel", 120, 80, [](int x, int y) { return panelPixel(x, y, 120, 80); }, 1},
      {"wholly transparent", 40, 40, [](int, int) { return 0u; }, 0},
      {"wholly opaque", 40, 40, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); }, 1},
      {"one visible pixel", 50, 50, [](int x, int y) { return x == 31 && y == 7 ? 0x40FFFFFFu : 0u; }, 0},
      {"a line", 300, 1, [](int x, int) { return x % 97 == 0 ? 0x10000000u : 0xFF00FF00u; }, 0},
      {"stripes", 64, 64, [](int x, int) { return x % 2 ? 0xFF102030u : 0x7F102030u; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = c.colour(x, y);
    const auto pieces = SdlArtPieces::cut(s);
    expectCutHoldsEveryVisiblePixelOnce(s, pieces);
    bool opaque = false;
    for (const auto& p : pieces) opaque = opaque || p.opaque;
    // A case marked -1 skips this check. The line expects no opaque piece although it has runs of
    // 96 opaque pixels, so being opaque is not enough for a run to become a piece of its own.
    if (c.anOpaquePiece >= 0) {
      EXPECT_EQ(opaque, c.anOpaquePiece == 1);
    }
    // Reached even when the check above fails, as a fatal assertion in a helper returns only from
    // the helper.
    SDL_FreeSurface(s);
  }
}

// The screen's pixels, alpha too.
std::vector<uint32_t> screen(SdlBackend& b, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  // With no rectangle given SDL reads the whole area, so w and h must be its size in real pixels,
  // zoom included, or the rows would not fit the buffer.
  SDL_RenderReadPixels(b.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
  return px;
}

// A background of varied colours and alphas, written without blending.
void background(SdlBackend& b, int w, int h) {
  // Without blending the colours and alphas replace what the last frame left, so two frames start
  // from identical pixels and differ only by what is drawn on top.
  SDL_SetRenderDrawBlendMode(b.renderer(), SDL_BLENDMODE_NONE);
  for (int x = 0; x < w; ++x) {
    // The casts wrap modulo 256, so x = 40 gives a red of 280 - 256 = 24. Every third column gets
    // a varying alpha, which also tests how the target's own alpha is blended.
    SDL_SetRenderDrawColor(b.renderer(), static_cast<Uint8>(x * 7), static_cast<Uint8>(x * 13),
                           static_cast<Uint8>(255 - x), static_cast<Uint8>(x % 3 ? 255 : x * 29));
    SDL_RenderDrawLine(b.renderer(), x, 0, x, h - 1);
  }
  for (int y = 0; y < h; y += 3) {
    SDL_SetRenderDrawColor(b.renderer(), static_cast<Uint8>(y * 31), 40, static_cast<Uint8>(y * 5),
                           static_cast<Uint8>(y % 2 ? 255 : 200));
    SDL_RenderDrawLine(b.renderer(), 0, y, w - 1, y);
  }
}

TEST(SdlArtPieces, DrawnByPiecesGivesThePixelsOfTheWholeBlended) {
  constexpr int kW = 120, kH = 80, kScreenW = 160, kScreenH = 110;
  for (int zoom : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    TempResources res;
    res.png("test/panel.png", kW, kH, zoom, [](int x, int y) { return panelPixel(x, y, kW, kH); });
    auto b = headlessBackend(zoom, res.root.string(), kScreenW, kScreenH);
    ASSERT_NE(b, nullptr);
    HostImage img;
    ASSERT_TRUE(b->images().load("/test/panel.png", img));
    auto* tex = reinterpret_cast<SDL_Texture*>(img.native);
    const SdlArtPieces* art = SdlImageLoader::piecesOf(tex);
    // Without pieces both frames below would draw the whole picture and the comparison would prove
    // nothing.
    ASSERT_NE(art, nullptr) << "the panel was not cut";
    struct Draw {
      const char* name;
      std::function<void()> draw;
    } draws[] = {
        {"whole", [&] { b->image(img, 20, 15, HostAnchor::TOP_LEFT); }},
        {"past the screen's edges", [&] { b->image(img, -30, 60, HostAnchor::TOP_LEFT); }},
        {"clipped",
         [&] {
           b->clip({41, 22, 57, 39});
           b->image(img, 20, 15, HostAnchor::TOP_LEFT);
         }},
        {"a region across the pieces", [&] { b->region(img, 5, 3, 70, 40, HostTransform::NONE, 30, 30, 0, true); }},
        {"a region mirrored", [&] { b->region(img, 1, 4, 90, 70, HostTransform::MIRROR, 10, 20, 0, true); }},
        {"a region turned", [&] { b->region(img, 0, 0, kW, kH, HostTransform::MIRROR_ROT90, 5, 5, 0, true); }},
    };
    for (const Draw& d : draws) {
      SCOPED_TRACE(d.name);
      // The background takes real pixels and the draws logical ones, hence the zoom in one and not
      // in the other. The pixels are read before the frame is ended.
      auto frame = [&] {
        b->beginFrame(kScreenW, kScreenH);
        background(*b, kScreenW * zoom, kScreenH * zoom);
        d.draw();
        return screen(*b, kScreenW * zoom, kScreenH * zoom);
      };
      const std::vector<uint32_t> byPieces = frame();
      SDL_SetTextureUserData(tex, nullptr);  // the whole picture, blended
      const std::vector<uint32_t> whole = frame();
      // The texture's user data is what leads to the pieces. It is put back for the next draw,
      // which would otherwise compare the whole picture with itself.
      SDL_SetTextureUserData(tex, const_cast<SdlArtPieces*>(art));
      size_t first = 0;
      while (first < whole.size() && whole[first] == byPieces[first]) ++first;
      // With no difference, first runs to the end. Otherwise it splits into a column and a row: at
      // zoom 2 a row is 320 pixels, so 1000 is column 40 of row 3.
      EXPECT_EQ(first, whole.size()) << "first difference at " << first % static_cast<size_t>(kScreenW * zoom) << ","
                                     << first / static_cast<size_t>(kScreenW * zoom);
    }
  }
}

}  // namespace
