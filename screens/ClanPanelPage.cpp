// ClanPanelPage: layout, scrolling, option taps and painting of the clan board page.
#include "screens/ClanPanelPage.h"

#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPanelView.h"
#include "host/ui/HostPopupFrame.h"
#include "resources/mResources.h"

namespace {

// The board scrolls like the panel's other lists: a press dragged past a tap, and a text row per
// wheel step or list key.
constexpr HostScrollList::Rules kScroll = {.drag = HostScrollList::Drag::PastTap,
                                           .wheelStep = ClanPanelPage::kTextRow,
                                           .keyStep = ClanPanelPage::kTextRow,
                                           .halfOpen = true};

// The chat field's listener while it takes a clan line.
class ClanChatListener : public HostChatListener {
 public:
  void onChatFromMe(const std::string& text, const std::string&) override {
    // An empty line is dropped, and so is a line typed while no onChat handler is set.
    if (!text.empty() && ClanPanelPage::onChat) ClanPanelPage::onChat(text);
  }
  void onCancelChat() override {}
};

ClanChatListener& chatListener() {
  // The chat field is given this object's address, so it is static and outlives the openChat call.
  static ClanChatListener l;
  return l;
}

// Adds up the same rowHeight that update and paint step by, so the scroll range matches the rows
// drawn.
int contentHeight() {
  int h = 0;
  for (const auto& m : ClanMessage::vMessage) h += ClanPanelPage::rowHeight(*m);
  return h;
}

}  // namespace

ClanPanelPage::Layout ClanPanelPage::layout(int scrollWidth) {
  Layout l;
  // Adds the left inset on both sides, so rowW() gives the scroll width back: 200 makes a plate of
  // 208 px.
  l.panelW = scrollWidth + 2 * Layout::kListX;
  l.listH = HostCanvas::height - kListTop - Layout::kListBottom;
  return l;
}

ClanPanelPage::Layout ClanPanelPage::layout() {
  return layout(HostCanvas::panel ? HostCanvas::panel->scrollWidth : 200);
}

void ClanPanelPage::update() {
  for (const auto& m : ClanMessage::vMessage) m->update();
  const Layout l = layout();
  // Scrolling comes before the tap test, so the buttons are tested at the offset paint will use.
  scroll.update(l.list(), contentHeight(), kScroll);

  if (!(HostCanvas::pointerJustReleased && HostCanvas::pointerClick)) return;
  if (HostCanvas::isPointerHeldIn(l.chat())) {
    HostCanvas::clearAllPointerEvents();
    openChat();
    return;
  }
  // The same walk as in paint; the two must agree or taps would miss the drawn buttons. With an
  // offset of 30 the first row starts at 28 - 30 = -2.
  int y = kListTop - scroll.offset;
  for (int i = 0; i < ClanMessage::vMessage.size(); ++i) {
    // A copy of the shared pointer keeps the entry alive while onOption runs, even if the handler
    // takes it off the board. The return after the call keeps the loop from going on over a
    // changed board.
    ClanMessagePtr m = ClanMessage::vMessage.elementAt(i);
    for (int k = 0; k < static_cast<int>(m->option.size()); ++k) {
      HostRect b = l.button(y, k);
      if (!l.buttonShown(b)) continue;
      if (HostCanvas::isPointerHeldIn(b)) {
        HostCanvas::clearAllPointerEvents();
        if (onOption) onOption(*m, k);
        return;
      }
    }
    // An entry takes 24 px, or 24 + 22 + 4 = 50 px with option buttons, however many it has.
    y += rowHeight(*m);
  }
}

void ClanPanelPage::paint(HostGraphics& g) {
  const Layout l = layout();
  g.fillRect(0, 0, l.panelW, HostCanvas::height, 0x1E1A14, 0.92f);
  const HostRect chat = l.chat();
  // The title is centred in the room the chat button leaves.
  HostFont::boldYellow.drawString(g, mResources::chat_clan, chat.x / 2, Layout::kTitleY, 2);
  HostPopupFrame::paint(g, chat.x, chat.y, chat.w, chat.h, 0xE8C468, false);
  HostFont::boldDark.drawString(g, mResources::CHAT, chat.x + chat.w / 2, chat.y + chat.h / 2 - 5, 2);
  // The title and the chat button lie above the list, so they are drawn before the clip is set.
  HostClipScope clip(g, l.list());
  int y = kListTop - scroll.offset;
  int i = 0;
  for (const auto& m : ClanMessage::vMessage) {
    int h = rowHeight(*m);
    if (l.rowShown(y, h)) {
      // The row is filled 2 px short, which leaves a strip of the plate between entries.
      g.fillRect(Layout::kListX, y, l.rowW(), h - 2, i % 2 == 0 ? 0xF2E6C9 : 0xE8D9B5);
      m->paint(g, Layout::kListX, y);
      for (size_t k = 0; k < m->option.size(); ++k) {
        HostRect b = l.button(y, static_cast<int>(k));
        HostPopupFrame::paint(g, b.x, b.y, b.w, b.h, 0xE8C468, false);
        HostFont::boldDark.drawString(g, m->option[k], b.x + b.w / 2, b.y + b.h / 2 - 5, 2);
      }
    }
    // Rows out of sight also advance y and i, so each entry keeps its place and its stripe colour
    // while the list scrolls.
    y += h;
    ++i;
  }
}

void ClanPanelPage::openChat() {
  HostChatField& f = HostChatField::instance();
  f.strChat = mResources::chat_clan;
  f.setInputType(HostChatField::ANY);
  f.startChat(&chatListener(), "");
}

HostPanelView& ClanPanelPage::view() {
  // The box follows the width of the panel passed in, while update and paint take theirs from
  // HostCanvas::panel.
  static HostStaticPanelView view([](const HostPanel& panel) { return layout(panel.scrollWidth).box(); },
                                  [](HostPanel&) { update(); }, [](HostGraphics& g, HostPanel&) { paint(g); });
  return view;
}

// The panel receives a pointer to the static view, which stays valid after this call.
void ClanPanelPage::install(HostPanel& panel) { panel.registerPage(kPage, &view()); }
