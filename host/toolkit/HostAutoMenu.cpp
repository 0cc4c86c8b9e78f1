// The automation menu and map-transport pages of the side panel.
#include "host/toolkit/HostAutoMenu.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostSettingsStore.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/util/HostLog.h"

namespace {

constexpr int kTitleY = 8, kListTop = 30, kRowH = 22, kBottomMargin = 8, kTextInset = 8;

bool isOwnPage(HostPanel::Page page) { return page == HostPanel::Page::AutoMenu || page == HostPanel::Page::MapTrans; }

void showDestinations() { HostMapTravel::showDestinations(); }
void goBack() { HostModTools::goBackCommand(); }

HostAutoMenu::Entry row(const char* caption, bool* state = nullptr, void (*command)() = nullptr,
                        int* percent = nullptr) {
  HostAutoMenu::Entry e;
  e.caption = caption;
  e.state = state;
  e.command = command;
  e.percent = percent;
  return e;
}

}  // namespace

std::vector<HostAutoMenu::Entry>& HostAutoMenu::entries() {
  static std::vector<Entry> rows = [] {
    HostHunterSettings& s = HostMobHunter::settings;
    HostTravelFlags& f = HostMapTravel::flags;
    std::vector<Entry> r;
    r.push_back(row("Bản đồ tự động (Xmap)", nullptr, &showDestinations));
    r.push_back(row("Tàn sát", &s.tanSat));
    r.push_back(row("Đánh cả người chơi", &s.tsPlayer));
    r.push_back(row("Né siêu quái", &s.neSieuQuai));
    r.push_back(row("Vượt địa hình", &s.vuotDiaHinh));
    r.push_back(row("Dịch chuyển tới quái", &s.telePem));
    r.push_back(row("Tự động nhặt đồ", &s.isAutoPickItems));
    r.push_back(row("Nhặt cả đồ người khác", &s.isPickItemsAll));
    r.push_back(row("Nhặt từ xa", &s.isPickItemsDis));
    r.push_back(row("Giới hạn số lần nhặt", &s.isLimitTimesPickItem));
    r.push_back(row("HP dùng đậu", nullptr, nullptr, &s.hpBuff));
    r.push_back(row("KI dùng đậu", nullptr, nullptr, &s.mpBuff));
    r.push_back(row("Quay về chỗ cũ khi chết", &s.isGoBack, &goBack));
    r.push_back(row("Dùng capsule VIP", &f.isUseCapsuleVip));
    r.push_back(row("Dùng capsule thường", &f.isUseCapsuleNormal));
    r.push_back(row("Thông báo boss", &HostModTools::showBossNotifications));
    r.push_back(row("Nút chuyển bản đồ", &HostModTools::showJumpButtons));
    return r;
  }();
  return rows;
}

const std::string& HostAutoMenu::rowText(const Entry& e) {
  int value = e.percent ? *e.percent : e.state ? (*e.state ? 1 : 0) : 0;
  if (e.shownValue != value || e.text.empty()) {
    e.shownValue = value;
    if (e.percent)
      e.text = e.caption + ": " + std::to_string(value) + "%";
    else if (e.state)
      e.text = e.caption + (value ? ": Bật" : ": Tắt");
    else
      e.text = e.caption;
  }
  return e.text;
}

void HostAutoMenu::activate(Entry& e) {
  if (e.command)
    e.command();
  else if (e.state)
    *e.state = !*e.state;
  else if (e.percent)
    *e.percent = *e.percent >= 90 ? 0 : (*e.percent / 10 + 1) * 10;
  HostSettingsStore::changed();
}

HostAutoMenu::Layout HostAutoMenu::layout(const HostPanel& panel) {
  Layout l;
  l.x = 0;
  l.titleY = kTitleY;
  l.listY = kListTop;
  l.w = panel.scrollWidth;
  l.rowH = kRowH;
  l.visibleRows = std::max(1, (HostCanvas::height - kListTop - kBottomMargin) / kRowH);
  return l;
}

bool HostAutoMenu::Layout::rowAt(int px, int py, int rows, int& index) const {
  if (px < x || px > x + w || py < listY || py >= listY + visibleRows * rowH) return false;
  int i = scrollRows + (py - listY) / rowH;
  if (i < 0 || i >= rows) return false;
  index = i;
  return true;
}

int HostAutoMenu::rowCount(const HostPanel& panel, HostPanel::Page page) {
  return page == HostPanel::Page::AutoMenu ? static_cast<int>(entries().size())
                                           : static_cast<int>(panel.mapNames.size());
}

const std::string& HostAutoMenu::title(HostPanel::Page page) {
  static const std::string destinations = "Bản đồ tự động", serverList = "Chọn nơi đến";
  if (page == HostPanel::Page::AutoMenu) return HostModTools::menuTitle;
  return HostMapTravel::flags.isMapTransAsXmap ? destinations : serverList;
}

bool HostAutoMenu::updatePage(HostPanel& panel, HostPanel::Page page) {
  if (!isOwnPage(page)) return false;
  int rows = rowCount(panel, page);
  if (page != shownPage) {
    shownPage = page;
    scrollRows = 0;
    focus = 0;
  }
  Layout l = layout(panel);
  // Scrolling: wheel and the up/down keys (the focus follows).
  if (HostCanvas::wheelDelta != 0) scrollRows -= HostCanvas::wheelDelta;
  bool* keys = HostCanvas::keyPressed;
  if (keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DESKTOP_UP]) --focus;
  if (keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_DOWN]) ++focus;
  focus = std::clamp(focus, 0, std::max(0, rows - 1));
  if (keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_UP] ||
      keys[HostKey::SLOT_DESKTOP_DOWN]) {
    if (focus < scrollRows) scrollRows = focus;
    if (focus >= scrollRows + l.visibleRows) scrollRows = focus - l.visibleRows + 1;
  }
  scrollRows = std::clamp(scrollRows, 0, std::max(0, rows - l.visibleRows));

  int chosen = -1;
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
      l.rowAt(HostCanvas::pointerX, HostCanvas::pointerY, rows, chosen)) {
    HostCanvas::pointerJustReleased = false;
    focus = chosen;
  } else if (keys[HostKey::SLOT_FIRE] && rows > 0) {
    keys[HostKey::SLOT_FIRE] = false;
    chosen = focus;
  }
  if (chosen < 0) return true;

  if (page == HostPanel::Page::AutoMenu) {
    activate(entries()[static_cast<size_t>(chosen)]);
  } else {
    if (HostHooks::table().selectMapTrans)
      HostHooks::table().selectMapTrans(chosen);
    else
      HostLog::warn("map-transport choice: no handler installed");
    // The choice starts a journey or a map change; the list has done its work.
    panel.hideNow();
  }
  return true;
}

bool HostAutoMenu::paintPage(HostGraphics& g, HostPanel& panel, HostPanel::Page page) {
  if (!isOwnPage(page)) return false;
  Layout l = layout(panel);
  int rows = rowCount(panel, page);
  g.fillRect(0, 0, l.w + 20, HostCanvas::height, 0x1E1A14, 0.92f);
  HostFont::boldYellow.drawString(g, title(page), l.w / 2, l.titleY, 2);
  int first = page == shownPage ? scrollRows : 0;
  int last = std::min(rows, first + l.visibleRows);
  for (int i = first; i < last; ++i) {
    int y = l.listY + (i - first) * l.rowH;
    bool focused = page == shownPage && i == focus;
    g.fillRect(l.x + 2, y + 1, l.w - 4, l.rowH - 2, focused ? 0x5A4A2A : 0x2E281E, 1.0f);
    if (page == HostPanel::Page::AutoMenu) {
      const Entry& e = entries()[static_cast<size_t>(i)];
      bool on = e.state && *e.state;
      (on ? HostFont::boldGreen : HostFont::boldWhite).drawString(g, rowText(e), l.x + kTextInset, y + 5, 0);
    } else {
      HostFont::boldWhite.drawString(g, panel.mapNames[static_cast<size_t>(i)], l.x + kTextInset, y + 5, 0);
    }
  }
  return true;
}

void HostAutoMenu::onUpdate(HostPanel::Page page) {
  if (HostCanvas::panel) updatePage(*HostCanvas::panel, page);
}

void HostAutoMenu::onPaint(HostGraphics& g, HostPanel::Page page) {
  if (HostCanvas::panel) paintPage(g, *HostCanvas::panel, page);
}
