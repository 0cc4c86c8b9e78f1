// The news board: one tab per article and the selected article's wrapped text in a scrolled area.
#include <algorithm>

#include "features/TorvaneFeatures.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"

namespace {

constexpr int kLinePitch = 12;  // px between two text lines

int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

// Tabs [0, n) whose top can still be on screen.
int tabsOnScreen(const TorvaneFeatures::NewsLayout& l, int n) {
  if (l.tabPitch <= 0) return n;
  int room = HostCanvas::height - l.tabY0;
  if (room < 0) return 0;
  return std::min(n, room / l.tabPitch + 1);
}

}  // namespace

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
  l.tabPitch = l.tabH + syv(14);
  l.tx = l.bx + sxv(530);
  l.ty = l.by + syv(245);
  l.tw = sxv(1025);
  l.th = syv(700);
  l.emptyX = l.tx + l.bw * 1025 / 3320;
  l.emptyY = l.ty + 10;
  return l;
}

void TorvaneFeatures::selectNews(int i) {
  int n = static_cast<int>(bangTin.size());
  newsLines.reset();
  selTab = n == 0 ? 0 : std::clamp(i, 0, n - 1);
  scrollY = 0;
}

int TorvaneFeatures::newsContentHeight() {
  return newsLines ? static_cast<int>(newsLines->size()) * kLinePitch + 20 : 20;
}

void TorvaneFeatures::updateBangTin() {
  NewsLayout l = newsLayout();
  HostRect c = l.closeRect();
  if (clicked(c.x, c.y, c.w, c.h) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closeView();
    return;
  }
  for (int i = 0, n = tabsOnScreen(l, static_cast<int>(bangTin.size())); i < n; ++i) {
    HostRect t = l.tab(i);
    if (clicked(t.x, t.y, t.w, t.h)) {
      selectNews(i);
      return;
    }
  }
  updateScroll(l.tx, l.ty, l.tw, l.th, newsContentHeight());
}

void TorvaneFeatures::paintBangTin(HostGraphics& g) {
  NewsLayout l = newsLayout();
  g.drawImage(imgBtBg, l.bx, l.by, HostAnchor::TOP_LEFT);

  const int count = static_cast<int>(bangTin.size());
  const int onScreen = tabsOnScreen(l, count);
  // Lazy build: the tab captions change only with the list (or the tab image's width).
  if (newsTabCaptionsWidth != l.tabW || static_cast<int>(newsTabCaptions.size()) != count) {
    newsTabCaptions.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      auto lines = HostFont::boldDark.splitToLines(bangTin[static_cast<size_t>(i)].title, l.tabW - 6);
      newsTabCaptions[static_cast<size_t>(i)] = lines.empty() ? std::string() : std::move(lines.front());
    }
    newsTabCaptionsWidth = l.tabW;
  }
  for (int i = 0; i < onScreen; ++i) {
    HostRect t = l.tab(i);
    g.drawImage(i == selTab ? imgBtTab1 : imgBtTab0, t.x, t.y, HostAnchor::TOP_LEFT);
    HostFont::boldDark.drawString(g, newsTabCaptions[static_cast<size_t>(i)], t.x + l.tabW / 2, t.y + l.tabH / 2 - 5,
                                  2);
  }

  if (count > 0) {
    // Lazy build: the wrapped article, once per selection. A selection left out of range by a
    // cut-short message keeps the lines it had; without lines there is nothing to draw.
    if (!newsLines && selTab >= 0 && selTab < count) {
      const BangTinEntry& e = bangTin[static_cast<size_t>(selTab)];
      newsLines = HostFont::white.splitToLines(e.title + "\n" + e.info, l.tw - 10);
    }
    g.setClip(l.tx, l.ty, l.tw, l.th);
    if (newsLines) {
      const auto& lines = *newsLines;
      const int n = static_cast<int>(lines.size());
      // Lines whose y lies in [ty - 12, ty + th], found without walking the others.
      int first = std::max(0, ceilDiv(scrollY - 18, kLinePitch));
      int last = std::min(n - 1, floorDiv(l.th + scrollY - 6, kLinePitch));
      for (int i = first; i <= last; ++i) {
        int y = l.lineY(i, scrollY);
        if (y < l.ty - 12 || y > l.ty + l.th) continue;
        const HostFont& font = i == 0 ? HostFont::boldYellow : HostFont::white;
        font.drawString(g, lines[static_cast<size_t>(i)], l.tx + 6, y, 0);
      }
    }
    g.setClip(0, 0, HostCanvas::width, HostCanvas::height);
  } else {
    HostFont::boldWhite.drawString(g, "Hiện chưa có tin tức nào.", l.emptyX, l.emptyY, 2);
  }
  paintClose(g, imgPlClose, l.closeX, l.closeY);
}
