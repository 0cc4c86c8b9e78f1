// Fonts and text on the SDL backend: real metrics, Vietnamese, role colours, shadow and border, the
// text cache, and the degraded mode without a font.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/sdl/SdlDigitAtlas.h"
#include "host/text/HostText.h"
#include "tests/sdl/SdlTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestHost.h"

namespace {

const std::string kPhucLoi = "Phúc lợi";
const std::string kBangTin = "Bảng tin";
const std::string kNoNews = "Hiện chưa có tin tức nào.";

// The bounding box of the pixels of one colour, in output px.
struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Box boxOf(SdlBackend& b, int w, int h, const std::function<bool(uint32_t)>& match) {
  Box box;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (match(b.pixel(x, y))) {
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      }
  return box;
}

class SdlText : public ::testing::Test {
 protected:
  void SetUp() override {
    b = headlessBackend(1, res.root.string(), 200, 60);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->fonts().ready()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
    HostFont::useMetrics(&b->fonts());
  }
  void TearDown() override { HostFont::useMetrics(nullptr); }
  TempResources res;
  std::unique_ptr<SdlBackend> b;
};

TEST_F(SdlText, VietnameseMeasuresWithTheRealMetrics) {
  for (const auto& s : {kPhucLoi, kBangTin, kNoNews}) {
    for (FontRole r : {FontRole::regular, FontRole::boldDark, FontRole::boldLarge}) {
      int w = HostFont::of(r).widthOf(s);
      EXPECT_GT(w, 0) << s;
      // Proportional, not the fixed test advance: a wide "m" row is wider than a narrow "i" row.
      EXPECT_GT(HostFont::of(r).widthOf("mmmm"), HostFont::of(r).widthOf("iiii"));
    }
  }
  EXPECT_GT(HostFont::boldWhite.widthOf(kPhucLoi), HostFont::white.widthOf(kPhucLoi));  // bold is wider
  EXPECT_GT(HostFont::boldLarge.widthOf(kPhucLoi), HostFont::boldWhite.widthOf(kPhucLoi));
  EXPECT_EQ(HostFont::white.widthOf(""), 0);
  // Lines of the lists are laid out 12 px apart; the regular faces must fit that.
  EXPECT_GE(HostFont::white.height(), 11);
  EXPECT_LE(HostFont::white.height(), 13);
  EXPECT_GT(HostFont::boldLarge.height(), HostFont::white.height());
}

TEST_F(SdlText, DecomposedVietnameseMeasuresAsComposed) {
  // "Bảng tin" with the hook above written as a + U+0309: drawn and measured as the composed letter.
  const std::string decomposed = "Ba\xCC\x89ng tin";
  EXPECT_EQ(HostFont::white.widthOf(decomposed), HostFont::white.widthOf(kBangTin));
}

TEST_F(SdlText, WrapsWithTheRealMetrics) {
  const int maxWidth = HostFont::white.widthOf("Hiện chưa có") + 1;
  auto lines = HostFont::white.splitToLines(kNoNews, maxWidth);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const auto& l : lines) {
    EXPECT_LE(HostFont::white.widthOf(l), maxWidth) << l;
    EXPECT_FALSE(l.empty());
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, kNoNews);
  EXPECT_EQ(lines.front(), "Hiện chưa có");
  // Wide enough for all of it: one line.
  EXPECT_EQ(HostFont::white.splitToLines(kNoNews, HostFont::white.widthOf(kNoNews)).size(), 1u);
}

TEST_F(SdlText, AlignmentAndRoleColour) {
  const int w = HostFont::white.widthOf(kBangTin);
  struct Case {
    int align, left;  // where the ink may start, at most this far left of it
  } cases[] = {{0, 100}, {1, 100 - w}, {2, 100 - w / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    b->beginFrame(200, 60);
    b->text(kBangTin, 100, 20, c.align, FontRole::white, std::nullopt, std::nullopt);
    Box ink = boxOf(*b, 200, 60, [](uint32_t p) { return p != 0; });
    ASSERT_FALSE(ink.empty());
    // Glyphs carry a pixel or two of side bearing inside the measured advance.
    EXPECT_GE(ink.x0, c.left);
    EXPECT_LE(ink.x0, c.left + 3);
    EXPECT_LE(ink.x1, c.left + w);
    EXPECT_GE(ink.y0, 20);
    EXPECT_LT(ink.y1, 20 + HostFont::white.height() + 2);
  }
  // The role's colour: solid strokes of a bold yellow carry the role's colour exactly.
  b->beginFrame(200, 60);
  b->text("HHHH", 10, 10, 0, FontRole::boldYellow, std::nullopt, std::nullopt);
  const uint32_t yellow = SdlFonts::styleOf(FontRole::boldYellow).rgb;
  EXPECT_FALSE(boxOf(*b, 200, 60, [&](uint32_t p) { return p == yellow; }).empty());
}

TEST_F(SdlText, ShadowIsOnePixelLowerAndBorderSurrounds) {
  auto ink = [](uint32_t p) { return p != 0; };
  auto reddish = [](uint32_t p) { return ((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) + 60; };
  b->text("Ip", 50, 20, 0, FontRole::boldWhite, std::nullopt, std::nullopt);
  const Box plain = boxOf(*b, 200, 60, ink);
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(boxOf(*b, 200, 60, reddish).empty());

  // The shadow is the same ink one pixel lower: the union grows by one row at the bottom only.
  b->beginFrame(200, 60);
  b->text("Ip", 50, 20, 0, FontRole::boldWhite, FontRole::boldRed, std::nullopt);
  Box both = boxOf(*b, 200, 60, ink);
  EXPECT_EQ(both.x0, plain.x0);
  EXPECT_EQ(both.x1, plain.x1);
  EXPECT_EQ(both.y0, plain.y0);
  EXPECT_EQ(both.y1, plain.y1 + 1);
  Box shadow = boxOf(*b, 200, 60, reddish);
  ASSERT_FALSE(shadow.empty());
  EXPECT_GT(shadow.y0, plain.y0);  // drawn first: the text covers it
  EXPECT_FALSE(boxOf(*b, 200, 60, [](uint32_t p) { return p == 0xFFFFFF; }).empty());

  // The border surrounds the ink by one pixel on every side.
  b->beginFrame(200, 60);
  b->text("Ip", 50, 20, 0, FontRole::boldWhite, std::nullopt, FontRole::boldRed);
  both = boxOf(*b, 200, 60, ink);
  EXPECT_EQ(both.x0, plain.x0 - 1);
  EXPECT_EQ(both.x1, plain.x1 + 1);
  EXPECT_EQ(both.y0, plain.y0 - 1);
  EXPECT_EQ(both.y1, plain.y1 + 1);
  EXPECT_FALSE(boxOf(*b, 200, 60, reddish).empty());
}

// The copies of a styled text drawn one by one as plain texts: the border at the 8 neighbours, the
// shadow 1 px lower, then the text.
void drawCopies(SdlBackend& b, std::string_view text, int x, int y, int align, FontRole fill,
                std::optional<FontRole> shadow, std::optional<FontRole> border) {
  if (border)
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox)
        if (ox != 0 || oy != 0) b.text(text, x + ox, y + oy, align, *border, std::nullopt, std::nullopt);
  if (shadow) b.text(text, x, y + 1, align, *shadow, std::nullopt, std::nullopt);
  b.text(text, x, y, align, fill, std::nullopt, std::nullopt);
}

std::vector<uint32_t> pixelsOf(SdlBackend& b, int W, int H) {
  std::vector<uint32_t> out(static_cast<size_t>(W * H));
  for (int py = 0; py < H; ++py)
    for (int px = 0; px < W; ++px) out[static_cast<size_t>(py * W + px)] = b.pixel(px, py);
  return out;
}

// The largest difference of a channel between the pixels now and want, and where it is.
std::string worstAgainst(SdlBackend& b, const std::vector<uint32_t>& want, int W, int H, int& worst) {
  int worstX = 0, worstY = 0;
  worst = 0;
  for (int py = 0; py < H; ++py)
    for (int px = 0; px < W; ++px) {
      const uint32_t w = want[static_cast<size_t>(py * W + px)], got = b.pixel(px, py);
      for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((w >> shift) & 0xFF));
        if (d > worst) worst = d, worstX = px, worstY = py;
      }
    }
  return "at " + std::to_string(worstX) + "," + std::to_string(worstY);
}

// The blends of the renderer round down a little each time, so where eight copies overlap the copies
// one by one end a few levels darker than the one composed exactly (by up to 2 % of full scale).
constexpr int kRounding = 6;  // per channel, of 255 (5 seen where the border copies overlap most)

// A shadowed or bordered text is one composed texture: over a coloured background it must give the
// pixels of its copies drawn one by one, at every zoom and alignment, within the rounding of the blends.
TEST(SdlTextComposed, MatchesTheCopiesDrawnOneByOne) {
  TempResources res;
  struct Case {
    int zoom, align;
    bool shadow, border;
  };
  const Case cases[] = {{1, 0, false, true}, {2, 1, false, true}, {1, 2, true, false},
                        {2, 0, true, false}, {2, 2, true, true},  {3, 0, true, true}};
  const FontRole fillRole = FontRole::boldYellow, shadowRole = FontRole::boldRed, borderRole = FontRole::boldDark;
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " align " + std::to_string(c.align) + " shadow " +
                 std::to_string(c.shadow) + " border " + std::to_string(c.border));
    auto b = headlessBackend(c.zoom, res.root.string(), 120, 30);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->fonts().ready());
    const int W = 120 * c.zoom, H = 30 * c.zoom;
    const int x = c.align == 0 ? 20 : (c.align == 1 ? 100 : 60), y = 8;
    auto background = [&] {
      b->beginFrame(120, 30);
      b->fill(0, 0, 60, 30, 0x3060A0, 1.0f);
      b->fill(60, 0, 60, 30, 0xE0E0E0, 1.0f);
    };
    const std::optional<FontRole> shadow = c.shadow ? std::optional(shadowRole) : std::nullopt;
    const std::optional<FontRole> border = c.border ? std::optional(borderRole) : std::nullopt;
    background();
    drawCopies(*b, kBangTin, x, y, c.align, fillRole, shadow, border);
    const std::vector<uint32_t> expected = pixelsOf(*b, W, H);
    background();
    b->text(kBangTin, x, y, c.align, fillRole, shadow, border);
    int worst = 0;
    const std::string where = worstAgainst(*b, expected, W, H, worst);
    EXPECT_LE(worst, kRounding) << where;
  }
}

// A number in the colours of a styled text is drawn glyph by glyph from that style's atlas of digits:
// each glyph gives the pixels of its copies drawn one by one, a longer number lies where the text
// drawn whole lies (within a pixel a glyph: the atlas places them at whole pixels), and numbers new
// to the screen render nothing and make no texture once the atlas is made.
TEST(SdlDigitAtlas, GlyphsGiveTheirCopiesPixelsAndNewNumbersRenderNothing) {
  TempResources res;
  const FontRole fillRole = FontRole::boldYellow, shadowRole = FontRole::boldRed, borderRole = FontRole::boldDark;
  for (const int zoom : {1, 2, 3}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    auto b = headlessBackend(zoom, res.root.string(), 120, 30);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->fonts().ready());
    const int W = 120 * zoom, H = 30 * zoom;
    auto background = [&] {
      b->beginFrame(120, 30);
      b->fill(0, 0, 60, 30, 0x3060A0, 1.0f);
      b->fill(60, 0, 60, 30, 0xE0E0E0, 1.0f);
    };
    for (size_t i = 0; i < SdlDigitAtlas::kGlyphs.size(); ++i) {
      const std::string glyph(1, SdlDigitAtlas::kGlyphs[i]);
      const int align = static_cast<int>(i % 3), x = 58 + static_cast<int>(i % 3);
      // Bordered, shadowed, both, in turn.
      const std::optional<FontRole> shadow = i % 3 != 0 ? std::optional(shadowRole) : std::nullopt;
      const std::optional<FontRole> border = i % 3 != 1 ? std::optional(borderRole) : std::nullopt;
      SCOPED_TRACE("\"" + glyph + "\" align " + std::to_string(align));
      background();
      drawCopies(*b, glyph, x, 8, align, fillRole, shadow, border);
      const std::vector<uint32_t> expected = pixelsOf(*b, W, H);
      background();
      b->text(glyph, x, 8, align, fillRole, shadow, border);
      int worst = 0;
      const std::string where = worstAgainst(*b, expected, W, H, worst);
      EXPECT_LE(worst, kRounding) << where;
    }
    auto ink = [](uint32_t p) { return p != 0; };
    for (const int align : {0, 1, 2}) {
      const std::string number = "-1234567890";
      const int x = align == 0 ? 10 : (align == 1 ? 110 : 60);
      b->beginFrame(120, 30);
      drawCopies(*b, number, x, 8, align, fillRole, std::nullopt, borderRole);
      const Box whole = boxOf(*b, W, H, ink);
      b->beginFrame(120, 30);
      b->text(number, x, 8, align, fillRole, std::nullopt, borderRole);
      const Box atlas = boxOf(*b, W, H, ink);
      ASSERT_FALSE(atlas.empty());
      const int slack = static_cast<int>(number.size());
      EXPECT_NEAR(atlas.x0, whole.x0, slack) << "align " << align;
      EXPECT_NEAR(atlas.x1, whole.x1, slack) << "align " << align;
      EXPECT_EQ(atlas.y0, whole.y0);
      EXPECT_EQ(atlas.y1, whole.y1);
    }
    const auto before = b->stats();
    for (const char* number : {"-9081726354", "-42", "-7", "-10000"})
      b->text(number, 60, 8, 2, fillRole, std::nullopt, borderRole);
    EXPECT_EQ(b->stats().textRenders, before.textRenders);
    EXPECT_EQ(b->stats().textTexturesCreated, before.textTexturesCreated);
  }
}

TEST_F(SdlText, TextIsClipped) {
  b->clip({0, 0, 100, 60});
  b->text(kNoNews, 95, 20, 0, FontRole::white, std::nullopt, std::nullopt);
  Box ink = boxOf(*b, 200, 60, [](uint32_t p) { return p != 0; });
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.x1, 99);
  // A line wholly above the clip is not even rendered.
  const auto before = b->stats().textRenders;
  b->clip({0, 30, 200, 30});
  b->text("unseen line", 10, 5, 0, FontRole::white, std::nullopt, std::nullopt);
  EXPECT_EQ(b->stats().textRenders, before);
}

TEST_F(SdlText, GarbledAndHugeTextDrawWithoutHarm) {
  const std::string garbled = "\xff\xfe\xc3 broken \xe1\xba";
  EXPECT_GE(HostFont::white.widthOf(garbled), 0);
  b->text(garbled, 10, 10, 0, FontRole::white, FontRole::grey, FontRole::boldDark);
  std::string huge;
  for (int i = 0; i < 400; ++i) huge += "Hiện chưa có tin tức nào. ";
  EXPECT_GT(HostFont::white.widthOf(huge), 640);
  b->text(huge, 0, 30, 2, FontRole::white, std::nullopt, std::nullopt);
  b->text("a\nb\r\tc", 0, 40, 0, FontRole::white, std::nullopt, std::nullopt);
  b->endFrame();
  EXPECT_EQ(b->stats().textRenders, 3u);
}

TEST(SdlTextCache, SteadyFrameOfTheRealLoopCreatesNoTexture) {
  TestHost host;
  TempResources res;
  auto b = headlessBackend(2, res.root.string(), 640, 360);
  ASSERT_NE(b, nullptr);
  HostFont::useMetrics(&b->fonts());
  HostGraphics g(*b);
  HostCanvas::showOkDialog(kNoNews);
  auto frame = [&] {
    HostCanvas::frame(g);
    HostFont::boldLarge.drawString(g, kPhucLoi, 320, 20, 2);
    HostFont::boldWhite.drawString(g, kBangTin, 320, 40, 2, HostFont::grey);
    HostFont::boldWhite.drawStringBorder(g, kBangTin, 320, 60, 2, HostFont::boldDark);
    b->endFrame();
    host.clock.advance(16);
  };
  frame();
  const SdlBackendStats first = b->stats();
  EXPECT_GT(first.textRenders, 0u);
  EXPECT_EQ(first.textTexturesCreated, first.textRenders);
  for (int i = 0; i < 5; ++i) frame();
  const SdlBackendStats steady = b->stats();
  EXPECT_EQ(steady.textRenders, first.textRenders);
  EXPECT_EQ(steady.textTexturesCreated, first.textTexturesCreated);
  EXPECT_GT(steady.textCacheHits, first.textCacheHits);
  HostFont::useMetrics(nullptr);
}

// A headless backend w x 40 px whose text cache holds at most entries texts.
std::unique_ptr<SdlBackend> cachedBackend(const TempResources& res, int w, size_t entries) {
  SdlBackendConfig c;
  c.width = w, c.height = 40, c.headless = true, c.resourceRoot = res.root.string();
  c.textCacheEntries = entries;
  return SdlBackend::create(c);
}

TEST(SdlTextCache, EvictsTheLeastRecentlyDrawn) {
  TempResources res;
  auto b = cachedBackend(res, 100, 2);
  ASSERT_NE(b, nullptr);
  auto draw = [&](const char* s) { b->text(s, 0, 0, 0, FontRole::white, std::nullopt, std::nullopt); };
  draw("a");
  draw("b");
  draw("a");  // "a" is now the most recent
  draw("c");  // evicts "b"
  EXPECT_EQ(b->textCache().size(), 2u);
  const auto renders = b->stats().textRenders;
  draw("a");
  draw("c");
  EXPECT_EQ(b->stats().textRenders, renders);
  draw("b");
  EXPECT_EQ(b->stats().textRenders, renders + 1);
  EXPECT_EQ(b->textCache().stats().evictions, 2u);
  // The same string in another face is another texture; a plain text in another colour is not. A
  // shadowed and bordered text is one texture of its own in its colours, made once.
  draw("a");
  const auto textures = b->stats().textTexturesCreated;
  b->text("a", 0, 0, 0, FontRole::red, std::nullopt, std::nullopt);
  EXPECT_EQ(b->stats().textTexturesCreated, textures);
  b->text("a", 0, 0, 0, FontRole::red, FontRole::grey, FontRole::blue);
  EXPECT_EQ(b->stats().textTexturesCreated, textures + 1);
  b->text("a", 0, 0, 0, FontRole::red, FontRole::grey, FontRole::blue);
  EXPECT_EQ(b->stats().textTexturesCreated, textures + 1);
  b->text("a", 0, 0, 0, FontRole::boldRed, std::nullopt, std::nullopt);
  EXPECT_EQ(b->stats().textTexturesCreated, textures + 2);
}

// New texts keep coming on a long run (a boss line's time each second): the text cache, full and
// evicting, and the width cache, past its bound, take them in storage made at the start. A new text
// costs its rendering, and no allocation of the caches' own.
TEST(SdlTextCache, NewTextsPastTheBudgetsAllocateNothingOfTheCaches) {
  TempResources res;
  auto b = cachedBackend(res, 200, 16);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->fonts().ready());
  HostFont::useMetrics(&b->fonts());
  // Past the small-string buffer, as a boss line is: "<boss> - <map> - 1m 5s".
  std::vector<std::string> lines;
  for (int i = 0; i < 1540; ++i)
    lines.push_back("Boss " + std::to_string(i) + " - Thung lũng sương mù - " + std::to_string(i) + "s");
  auto draw = [&](const std::string& text) {
    b->text(text, 190, 0, 1, FontRole::orange, std::nullopt, FontRole::grey);
    b->text(text, 0, 20, 0, FontRole::white, std::nullopt, std::nullopt);
    return HostFont::orange.widthOf(text);
  };
  // The caches full, the scratch buffers grown to the longest lines.
  for (size_t i = lines.size() - 40; i < lines.size(); ++i) draw(lines[i]);
  const auto renders = b->stats().textRenders;
  uint64_t allocations = 0;
  int widths = 0;
  {
    AllocationCounter::Scope heap;
    for (size_t i = 0; i + 40 < lines.size(); ++i) widths += draw(lines[i]) > 0;  // past the width cache's bound too
    allocations = heap.read().count;
  }
  HostFont::useMetrics(nullptr);
  EXPECT_EQ(widths, 1500);
  EXPECT_EQ(b->stats().textRenders, renders + 3000) << "every new text rendered";
  EXPECT_EQ(b->textCache().size(), 16u);
  EXPECT_EQ(allocations, 0u);
}

// No font, or font files that are not fonts: fixed metrics, nothing drawn, no crash.
TEST(SdlFontsMissing, DegradesToFixedMetricsAndDrawsNothing) {
  struct Case {
    const char* what;
    const char* bytes;  // of both faces' files; nullptr: none there
  } cases[] = {
      {"no font in the folder", nullptr},
      {"empty font files", ""},
      {"garbled font files", "OTTO, and then not the tables of a font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempResources res;
    if (c.bytes)
      for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) std::ofstream(res.root / name) << c.bytes;
    auto b = headlessBackend(1, res.root.string(), 100, 40, {res.root.string()});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->fonts().degraded());
    HostFont::useMetrics(&b->fonts());
    EXPECT_EQ(HostFont::white.widthOf(kBangTin), SdlFonts::kFallbackAdvance * HostText::utf16Length(kBangTin));
    EXPECT_EQ(HostFont::boldLarge.height(), SdlFonts::kFallbackHeight);
    EXPECT_EQ(HostFont::white.splitToLines(kNoNews, 60).size(), 3u);
    b->beginFrame(100, 40);
    b->text(kBangTin, 0, 0, 0, FontRole::white, FontRole::grey, FontRole::boldDark);
    b->endFrame();
    EXPECT_EQ(b->stats().textRenders, 0u);
    for (int x = 0; x < 60; ++x) EXPECT_EQ(b->pixel(x, 5), 0u);
    HostFont::useMetrics(nullptr);
  }
}

TEST(SdlFontsMissing, FindFontLooksInSubFoldersAndAnswersEmptyWhenAbsent) {
  TempResources res;
  auto dir = res.root / "deep" / "er";
  std::filesystem::create_directories(dir);
  const std::string system = SdlFonts::findFont("DejaVuSans.ttf", SdlFonts::systemFontDirs());
  ASSERT_FALSE(system.empty()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
  std::filesystem::copy_file(system, dir / "DejaVuSans.ttf");
  EXPECT_EQ(SdlFonts::findFont("DejaVuSans.ttf", {res.root.string()}), (dir / "DejaVuSans.ttf").string());
  EXPECT_EQ(SdlFonts::findFont("NoSuchFont.ttf", {res.root.string(), "/no/such/dir"}), "");
  // Only the regular face present: bold is made from it, so all roles still draw.
  auto b = headlessBackend(1, res.root.string(), 100, 40, {res.root.string()});
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->fonts().ready());
}

}  // namespace
