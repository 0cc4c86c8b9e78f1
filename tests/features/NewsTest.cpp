// The news board through the frame loop: tabs and captions, the wrapped article with its bold first
// line, visible lines and clip, scrolling to the last line, the empty board and the selection rules.
//
// Reference layout (background 415 x 261 at (112, 49); sx(v) = sy(v) = v / 4): tab i at
// (136, 111 + 23 i) 60 x 20, caption centre (166, 116 + 23 i); text area (244, 110, 256, 175), line i
// at (250, 116 + 12 i - scroll), wrapped to 246 px (41 units); empty text centre (372, 120).
#include "tests/features/FeaturesTestSupport.h"

namespace {

using TF = TorvaneFeatures;

constexpr int TX = 244, TY = 110, TW = 256, TH = 175;

// n lines of article text after a one-line title.
std::string lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += '\n';
    s += "dòng ";
    s += std::to_string(i);
  }
  return s;
}

}  // namespace

class News : public HubTest {
 protected:
  News() { registerAllImages(); }
  std::vector<const DrawCall*> articleLines() {
    std::vector<const DrawCall*> out;
    for (const DrawCall* t : host.backend.texts())
      if (t->clipRect == HostRect{TX, TY, TW, TH}) out.push_back(t);
    return out;
  }
};

TEST_F(News, TabsCaptionsAndWrappedArticleWithABoldFirstLine) {
  // The title is 48 units: 41 fit on the first line, the last word goes to the second.
  const std::string title = "aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg";
  openNews(Wire::news({{1, title, "xin chào"}, {2, "Sự kiện", "b"}}));
  const DrawCall* bg = host.backend.findImage("/torvane/bangtin_bg.png");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->x, 112);
  EXPECT_EQ(bg->y, 49);
  auto sel = host.backend.images("/bangtin/index1.png"), other = host.backend.images("/bangtin/index0.png");
  ASSERT_EQ(sel.size(), 1u);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ((std::pair{sel[0]->x, sel[0]->y}), (std::pair{136, 111}));
  EXPECT_EQ((std::pair{other[0]->x, other[0]->y}), (std::pair{136, 134}));
  const DrawCall* cap0 = host.backend.findText("aaaaaa");
  ASSERT_NE(cap0, nullptr) << "the tab shows the title's first line wrapped to 54 px";
  EXPECT_EQ((std::tuple{cap0->x, cap0->y, cap0->align, cap0->font}), (std::tuple{166, 116, 2, FontRole::boldDark}));
  EXPECT_NE(host.backend.findText("Sự kiện"), nullptr);

  auto text = articleLines();
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0]->text, "aaaaaa bbbbbb cccccc dddddd eeeeee ffffff");
  EXPECT_EQ(text[1]->text, "gggggg");
  EXPECT_EQ(text[2]->text, "xin chào");
  const FontRole fonts[] = {FontRole::boldYellow, FontRole::white, FontRole::white};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text[i]->x, TX + 6);
    EXPECT_EQ(text[i]->y, TY + 6 + 12 * i);
    EXPECT_EQ(text[i]->font, fonts[i]);
    EXPECT_EQ(text[i]->align, 0);
  }
  const DrawCall* close = host.backend.findImage("/torvane/close.png");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ((std::pair{close->x, close->y}), (std::pair{514, 67}));
  EXPECT_EQ(close->clipRect, (HostRect{0, 0, 640, 360})) << "the clip is back to the screen";
}

TEST_F(News, LargestScrollPutsTheLastLineAtTheAreaBottomAndDrawsOnlyVisibleLines) {
  openNews(Wire::news({{1, "T", lines(29)}}));  // 30 lines: content 380, largest offset 205
  host.hover(300, 200);
  for (int i = 0; i < 11; ++i) host.key(HostKey::CODE_DOWN);
  ASSERT_EQ(TF::scrollY, 380 - TH);
  auto text = articleLines();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back()->text, "dòng 28");
  EXPECT_EQ(text.back()->y, TY + TH - 26);
  // Lines 16..29 lie in [ty - 12, ty + th]; line 15 would be at 91.
  EXPECT_EQ(text.size(), 14u);
  EXPECT_EQ(text.front()->y, 116 + 12 * 16 - 205);
  for (const DrawCall* t : text) {
    EXPECT_GE(t->y, TY - 12);
    EXPECT_LE(t->y, TY + TH);
  }
}

TEST_F(News, WheelAndDragScrollTheTextAndAShortTextCannotMove) {
  openNews(Wire::news({{1, "T", lines(29)}, {2, "Ngắn", "một dòng"}}));
  host.hover(300, 200);
  host.wheel(-2);
  EXPECT_EQ(TF::scrollY, 16);
  host.press(300, 250);
  host.moveTo(300, 230);
  host.release(300, 230);
  EXPECT_EQ(TF::scrollY, 36);
  host.frame();
  host.tap(140, 140);  // tab 1
  EXPECT_EQ(TF::selTab, 1);
  EXPECT_EQ(TF::scrollY, 0);
  host.hover(300, 200);
  host.key(HostKey::CODE_DOWN);
  host.wheel(-3);
  EXPECT_EQ(TF::scrollY, 0);
}

TEST_F(News, SelectingATabAlwaysScrollsToTheTopAndOpeningStartsAtArticleZero) {
  openNews(Wire::news({{1, "A", lines(29)}, {2, "B", lines(29)}}));
  host.hover(300, 200);
  host.key(HostKey::CODE_DOWN);
  ASSERT_EQ(TF::scrollY, 20);
  host.tap(140, 115);  // the tab already selected
  EXPECT_EQ(TF::selTab, 0);
  EXPECT_EQ(TF::scrollY, 0);
  host.tap(136 + 60, 134 + 20);  // tab 1, at its bottom-right corner
  EXPECT_EQ(TF::selTab, 1);
  host.frame();
  EXPECT_EQ(articleLines().front()->text, "B");

  host.tap(514, 67);  // close
  ASSERT_EQ(TF::view, TF::VIEW_NONE);
  openNews(Wire::news({{1, "A", ""}, {2, "B", ""}}));
  EXPECT_EQ(TF::selTab, 0);
}

TEST_F(News, WrappedLinesAreBuiltOncePerSelection) {
  openNews(Wire::news({{1, "A", lines(5)}}));
  ASSERT_TRUE(TF::newsLines.has_value());
  const std::string* first = TF::newsLines->data();
  host.frames(3);
  EXPECT_EQ(TF::newsLines->data(), first);
}

TEST_F(News, EmptyBoardShowsItsTextAndOnlyTheCloseActs) {
  openNews(Wire::news({}));
  const DrawCall* t = host.backend.findText("Hiện chưa có tin tức nào.");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((std::tuple{t->x, t->y, t->align, t->font}), (std::tuple{372, 120, 2, FontRole::boldWhite}));
  EXPECT_TRUE(host.backend.images("/bangtin/index0.png").empty());
  host.tap(140, 115);
  EXPECT_EQ(TF::view, TF::VIEW_BANGTIN);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

TEST_F(News, ArticleWithEmptyTitleAndTextIsOneEmptyLine) {
  openNews(Wire::news({{1, "", ""}}));
  ASSERT_TRUE(TF::newsLines.has_value());
  EXPECT_EQ(*TF::newsLines, (std::vector<std::string>{""}));
}

TEST_F(News, CutShortNewsWhileOpenKeepsTheOldLinesAndNeverReadsPastTheList) {
  openNews(Wire::news({{1, "A", ""}, {2, "B", ""}, {3, "C", "ccc"}}));
  host.tap(140, 111 + 2 * 23 + 5);
  host.frame();
  ASSERT_EQ(TF::selTab, 2);
  Bytes cut = Wire::news({{1, "X", ""}, {2, "Y", ""}});
  cut.data[1] = 3;  // promises a third article that never comes
  deliver(TF::CMD_BANGTIN, cut);
  host.frame();
  EXPECT_EQ(TF::bangTin.size(), 2u);
  EXPECT_EQ(TF::selTab, 2) << "not clamped by a failed message";
  auto text = articleLines();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front()->text, "C");
  EXPECT_NE(host.backend.findText("X"), nullptr) << "the tabs show the new list";
}

// Without its background the window has size 0: everything collapses to the screen centre.
class NewsWithoutBackground : public HubTest {
 protected:
  NewsWithoutBackground() { registerAllImages({"/torvane/bangtin_bg.png"}); }
};

TEST_F(NewsWithoutBackground, CollapsesToTheCentreAndStillCloses) {
  openNews(Wire::news({{1, "A", "b"}}));
  const DrawCall* tab = host.backend.findImage("/bangtin/index1.png");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ((std::pair{tab->x, tab->y}), (std::pair{320, 180}));
  for (const DrawCall* t : host.backend.texts()) EXPECT_NE(t->text, "b") << "no line fits an area of height 0";
  const DrawCall* close = host.backend.findImage("/torvane/close.png");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ((std::pair{close->x, close->y}), (std::pair{320, 180}));
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}
