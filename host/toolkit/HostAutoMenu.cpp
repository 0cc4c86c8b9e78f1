// The automation menu page of the side panel.
#include "host/toolkit/HostAutoMenu.h"

#include <algorithm>

#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostSettingsStore.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostPanelView.h"

namespace {

// Layout numbers for the whole page. layout() takes kListTop and kBottomMargin off the canvas
// height before dividing by kRowH, so changing one of these also changes how many rows fit.
constexpr int kTitleY = 8, kListTop = 30, kRowH = 22, kBottomMargin = 8, kTextInset = 8;

void showDestinations() { HostMapTravel::showDestinations(); }
void goBack() { HostModTools::goBackCommand(); }

// The kind of a row follows from which pointers are set. With none but the caption given, the row
// is plain text and activating it changes no value.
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

// The rows are built once, on the first call, and keep the addresses of the settings themselves. A
// tap therefore writes straight into the hunter's and travel flags, and a value changed elsewhere
// shows up at the next paint. Those settings must stay at the same address for as long as the rows
// exist.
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
    // This row has both a state and a command: activate() runs only the command, while the state
    // just supplies the text and colour.
    r.push_back(row("Quay về chỗ cũ khi chết", &s.isGoBack, &goBack));
    r.push_back(row("Dùng capsule VIP", &f.isUseCapsuleVip));
    r.push_back(row("Dùng capsule thường", &f.isUseCapsuleNormal));
    r.push_back(row("Thông báo boss", &HostModTools::showBossNotifications));
    r.push_back(row("Nút chuyển bản đồ", &HostModTools::showJumpButtons));
    return r;
  }();
  return rows;
}

// Rebuilds the cached text only when the value differs from the one last shown, so painting does
// not build strings each frame. The empty-text test covers the first call. A percent is looked at
// before a state, for instance 30 gives the caption followed by ": 30%".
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

// A command comes first, so a row that has one never flips its state here. Percentages snap to the
// next multiple of ten: 0 becomes 10, 85 becomes 90, and 90 or more returns to 0.
void HostAutoMenu::activate(Entry& e) {
  if (e.command)
    e.command();
  else if (e.state)
    *e.state = !*e.state;
  else if (e.percent)
    *e.percent = *e.percent >= 90 ? 0 : (*e.percent / 10 + 1) * 10;
  // Reached for every kind of row, also for a command that only opens another page.
  HostSettingsStore::changed();
}

HostAutoMenu::Layout HostAutoMenu::layout(const HostPanel& panel) {
  Layout l;
  l.x = 0;
  l.titleY = kTitleY;
  l.listY = kListTop;
  l.w = panel.scrollWidth;
  l.rowH = kRowH;
  // Integer division keeps whole rows only: a height of 320 gives 282 / 22 = 12. A very low canvas
  // still gets one row, so the list's height is never zero.
  l.visibleRows = std::max(1, (HostCanvas::height - kListTop - kBottomMargin) / kRowH);
  return l;
}

HostPanelPages::Layout HostAutoMenu::Layout::rows() const {
  HostPanelPages::Layout l;
  l.w = w + 20;
  l.h = HostCanvas::height;
  l.titleY = titleY;
  l.listX = x;
  l.listY = listY;
  l.listW = w + 1;
  l.listH = visibleRows * rowH;
  l.rowH = rowH;
  return l;
}

const std::string& HostAutoMenu::title() { return HostModTools::menuTitle; }

void HostAutoMenu::update(HostPanel& panel) {
  Layout l = layout(panel);
  // A negative result means no row was chosen in this update.
  int chosen = HostPanelPages::updateList(list, l.rows(), static_cast<int>(entries().size()));
  if (chosen >= 0) activate(entries()[static_cast<size_t>(chosen)]);
}

void HostAutoMenu::paint(HostGraphics& g, HostPanel& panel) {
  Layout l = layout(panel);
  const HostPanelPages::Layout rowsLayout = l.rows();
  g.fillRect(0, 0, rowsLayout.w, HostCanvas::height, 0x1E1A14, 0.92f);
  HostFont::boldYellow.drawString(g, title(), l.w / 2, l.titleY, 2);
  int first = 0, last = 0;
  HostPanelPages::visibleRange(list, rowsLayout, static_cast<int>(entries().size()), first, last);
  // A drag leaves part of a row above or below the list; the list's area cuts it.
  HostClipScope clip(g, rowsLayout.listX - g.translateX(), rowsLayout.listY - g.translateY(), rowsLayout.listW,
                     rowsLayout.listH);
  for (int i = first; i < last; ++i) {
    // The scroll offset is already taken off here: with an offset of 10, row 3 starts at 30 + 66 -
    // 10 = 86.
    int y = l.rowY(i);
    g.fillRect(l.x + 2, y + 1, l.w - 4, l.rowH - 2, i == list.focus ? 0x5A4A2A : 0x2E281E, 1.0f);
    const Entry& e = entries()[static_cast<size_t>(i)];
    bool on = e.state && *e.state;
    (on ? HostFont::boldGreen : HostFont::boldWhite).drawString(g, rowText(e), l.x + kTextInset, y + 5, 0);
  }
}

HostRect HostAutoMenu::box(const HostPanel& panel) { return layout(panel).rows().box(); }

// One view object serves every call, so the returned reference stays valid until the program ends.
HostPanelView& HostAutoMenu::view() {
  static HostStaticPanelView view(&box, &update, &paint);
  return view;
}
