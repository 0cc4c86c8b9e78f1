// The news board: one tab per article and the selected article's wrapped text in a scrolled area.
#include <algorithm>

#include "features/TorvaneFeatures.h"
#include "host/draw/HostClipScope.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"

namespace {

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ: floorDiv(-7, 12) gives -1, not 0. b must not be zero.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

}  // namespace

void TorvaneFeatures::NewsLayout::shownLines(int count, int scroll, int& first, int& last) const {
  // lineY(i) >= ty - kLinePitch and lineY(i) <= ty + th, solved for i.
  first = std::max(0, ceilDiv(scroll - kTextInset - kLinePitch, kLinePitch));
  last = std::min(count - 1, floorDiv(th + scroll - kTextInset, kLinePitch));
}

TorvaneFeatures::NewsLayout TorvaneFeatures::newsLayout() {
  NewsLayout l;
  HostRect w = winLayout(imgBtBg);
  l.bx = w.x, l.by = w.y, l.bw = w.w, l.bh = w.h;
  auto sxv = [&](int v) { return sx(l.bw, v); };
  auto syv = [&](int v) { return sy(l.bh, v); };
  l.tabW = iw(imgBtTab0), l.tabH = ih(imgBtTab0);
  l.closeA = iw(imgPlClose);
  l.closeX = l.bx + sxv(1610);
  l.closeY = l.by + syv(75);
  l.tabX = l.bx + sxv(97);
  l.tabY0 = l.by + syv(250);
  // The gap scales with the background while tabH is the image's own height.
  l.tabPitch = l.tabH + syv(14);
  l.tx = l.bx + sxv(530);
  l.ty = l.by + syv(245);
  l.tw = sxv(1025);
  l.th = syv(700);
  // 1025 / 3320 is half of 1025 / 1660, so this is the middle of the text area: 512 px into a
  // width of 1025 on a 1660 px background.
  l.emptyX = l.tx + l.bw * 1025 / 3320;
  l.emptyY = l.ty + 10;
  return l;
}

void TorvaneFeatures::selectNews(int i) {
  int n = static_cast<int>(bangTin.size());
  // Dropping the wrapped lines is what makes the next paint wrap the newly selected article.
  newsLines.reset();
  // The empty list is handled apart because std::clamp needs its upper bound, here n - 1, to be no
  // less than 0.
  selTab = n == 0 ? 0 : std::clamp(i, 0, n - 1);
  scrollY = 0;
}

int TorvaneFeatures::newsContentHeight() {
  // Until paint has wrapped the article, the height is just the 20 px extra; 50 lines give 620.
  return NewsLayout::contentHeight(newsLines ? static_cast<int>(newsLines->size()) : 0);
}

void TorvaneFeatures::updateBangTin() {
  NewsLayout l = newsLayout();
  if (clicked(l.closeRect()) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closeView();
    return;
  }
  // Same bound as in paintBangTin, so a tab takes taps exactly when it is drawn.
  for (int i = 0, n = l.tabsOnScreen(static_cast<int>(bangTin.size())); i < n; ++i) {
    if (clicked(l.tab(i))) {
      selectNews(i);
      return;
    }
  }
  updateScroll(l.tx, l.ty, l.tw, l.th, newsContentHeight());
}

void TorvaneFeatures::paintBangTin(HostGraphics& g) {
  NewsLayout l = newsLayout();

  const int count = static_cast<int>(bangTin.size());
  const int onScreen = l.tabsOnScreen(count);
  // Lazy build: the tab captions change only with the list (or the tab image's width).
  if (newsTabCaptionsWidth != l.tabW || static_cast<int>(newsTabCaptions.size()) != count) {
    newsTabCaptions.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      auto lines =
          HostFont::boldDark.splitToLines(bangTin[static_cast<size_t>(i)].title, l.tabW - NewsLayout::kTabMargin);
      newsTabCaptions[static_cast<size_t>(i)] = lines.empty() ? std::string() : std::move(lines.front());
    }
    // The rebuild test compares only width and count, so a new list of equal length shows old
    // captions unless newsTabCaptions is cleared with it.
    newsTabCaptionsWidth = l.tabW;
  }
  for (int i = 0; i < onScreen; ++i) {
    HostRect t = l.tab(i);
    g.drawImage(i == selTab ? imgBtTab1 : imgBtTab0, t.x, t.y, HostAnchor::TOP_LEFT);
    HostFont::boldDark.drawString(g, newsTabCaptions[static_cast<size_t>(i)], t.x + l.tabW / 2, l.tabCaptionY(t.y), 2);
  }

  if (count > 0) {
    // Lazy build: the wrapped article, once per selection. A selection left out of range by a
    // cut-short message keeps the lines it had; without lines there is nothing to draw.
    if (!newsLines && selTab >= 0 && selTab < count) {
      const BangTinEntry& e = bangTin[static_cast<size_t>(selTab)];
      newsLines = HostFont::white.splitToLines(e.title + "\n" + e.info, l.tw - NewsLayout::kWrapMargin);
    }
    HostClipScope clip(g, l.text());
    if (newsLines) {
      const auto& lines = *newsLines;
      int first = 0, last = -1;
      l.shownLines(static_cast<int>(lines.size()), scrollY, first, last);
      for (int i = first; i <= last; ++i) {
        int y = l.lineY(i, scrollY);
        if (!l.lineShown(y)) continue;
        const HostFont& font = i == 0 ? HostFont::boldYellow : HostFont::white;
        font.drawString(g, lines[static_cast<size_t>(i)], l.lineX(), y, 0);
      }
    }
  } else {
    HostFont::boldWhite.drawString(g, "Hiện chưa có tin tức nào.", l.emptyX, l.emptyY, 2);
  }
  paintClose(g, imgPlClose, l.closeX, l.closeY);
}
