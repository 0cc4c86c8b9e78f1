// The chat field's view: caption, prompt, typed text, caret and buttons.
#include "host/ui/HostChatFieldView.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// Layout sizes in px: kMargin lies between the box and the screen edges, kInset between the box's
// edge and what stands in it.
constexpr int kMargin = 8, kButtonW = 48, kButtonH = 20, kInset = 8;
const char* const kSendCaption = "Gửi";

const HostFont& textFont() { return HostFont::boldDark; }

// True only in the frame of the release. update and button test the same rectangles from layout,
// so a button reacts exactly where it is drawn.
bool tapped(const HostRect& r) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
}

void button(HostGraphics& g, const HostRect& r, std::string_view caption) {
  // isPointerHeldIn also holds in the frame of the release, so pointerDown is needed to light the
  // button only while it is pressed.
  bool down = HostCanvas::pointerDown && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
  HostPopupFrame::paint(g, r.x, r.y, r.w, r.h, down ? 0xF5D76E : 0xE8C468, false);
  HostFont::boldDark.drawString(g, caption, r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
}

}  // namespace

// Works from the right edge inwards, so the text gets whatever width the buttons leave. On a 320
// px wide screen the box spans 8 to 312, cancel starts at 256, send at 202, and textW is 202 - 8 -
// 16 = 178.
HostChatFieldView::Layout HostChatFieldView::layout() {
  Layout l;
  l.box = {kMargin, HostCanvas::height - kBoxH - kMargin, HostCanvas::width - 2 * kMargin, kBoxH};
  int by = l.box.y + (kBoxH - kButtonH) / 2;
  l.cancel = {l.box.x + l.box.w - kInset - kButtonW, by, kButtonW, kButtonH};
  l.send = {l.cancel.x - 6 - kButtonW, by, kButtonW, kButtonH};
  l.captionY = l.box.y + 4;
  l.textY = l.box.y + 4 + HostFont::boldYellow.height() + 4;
  l.textX = l.box.x + kInset;
  l.textW = l.send.x - 8 - l.textX;
  return l;
}

// The result is a view into the caller's text, so it must not outlive that string or a change to
// it.
std::string_view HostChatFieldView::fittingTail(std::string_view text, int maxWidth) {
  // A negative width would also become a huge size_t in the cast below and defeat the byte limit.
  if (maxWidth <= 0) return {};
  // Only the end can show: a very long text (a paste) is not measured whole, over and over.
  if (size_t keep = static_cast<size_t>(maxWidth) * 3; text.size() > keep) {
    // For 100 px only the last 300 bytes are kept. The cut may land inside a character, so
    // leftover continuation bytes are dropped next.
    text.remove_prefix(text.size() - keep);
    while (!text.empty() && (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80) text.remove_prefix(1);
  }
  while (!text.empty() && textFont().widthOf(text) > maxWidth) {
    // Drop the first code point (a lead byte and its continuation bytes).
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    // n spans a whole UTF-8 character, 3 bytes for "ử", so the view never starts in the middle of
    // one.
    text.remove_prefix(n);
  }
  return text;
}

void HostChatFieldView::update() {
  HostChatField& f = HostChatField::instance();
  if (!f.isShown) return;
  Layout l = layout();
  if (tapped(l.send)) {
    // The tap is cleared before the listener runs, so a screen or dialogue opened from there does
    // not take it as its own.
    HostCanvas::clearAllPointerEvents();
    f.submit();
  } else if (tapped(l.cancel)) {
    HostCanvas::clearAllPointerEvents();
    f.cancel();
  } else if (HostCanvas::pointerJustReleased && l.box.contains(HostCanvas::pointerX, HostCanvas::pointerY)) {
    // Any release elsewhere in the box is used up here, a drag included, so it does not reach what
    // lies under the field. The buttons lie inside the box and must be tested first.
    HostCanvas::pointerJustReleased = false;  // the field's own area
  }
}

void HostChatFieldView::paint(HostGraphics& g) {
  const HostChatField& f = HostChatField::instance();
  if (!f.isShown) return;
  Layout l = layout();
  HostPopupFrame::paintDialogFrame(g, l.box.x, l.box.y, l.box.w, l.box.h);
  HostFont::boldRed.drawString(g, f.strChat, l.textX, l.captionY, 0);

  // The prompt, then as much of the end of the text as fits, then the caret.
  int x = l.textX;
  if (!f.prompt.empty()) {
    HostFont::grey.drawString(g, f.prompt, x, l.textY, 0);
    x += HostFont::grey.widthOf(f.prompt);
    HostFont::grey.drawString(g, ":", x, l.textY, 0);
    x += HostFont::grey.widthOf(":") + 4;
  }
  // The 3 px keep room for the caret, drawn 1 px after the text. A prompt that uses up the width
  // makes this zero or negative, and no text is shown.
  std::string_view shown = fittingTail(f.text, l.textX + l.textW - x - 3);
  textFont().drawString(g, shown, x, l.textY, 0);
  x += textFont().widthOf(shown);
  // Frames 0 to 14 show the caret, 15 to 29 hide it, and frame 30 shows it again.
  if ((HostCanvas::frameTick / kCaretBlinkFrames) % 2 == 0)
    g.fillRect(x + 1, l.textY, 1, textFont().height(), 0x2A1A08, 1.0f);

  button(g, l.send, kSendCaption);
  button(g, l.cancel, HostTexts::get(HostTextId::CANCEL));
}
