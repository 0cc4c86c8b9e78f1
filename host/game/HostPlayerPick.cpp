// Picking another player and its menu of invitations.
#include "host/game/HostPlayerPick.h"

#include <algorithm>
#include <cstdlib>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostInvitation.h"
#include "host/game/HostPlayerControl.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// In px: the frame comes to 110 + 2 * 5 = 120 wide and, with three rows, 18 + 3 * 22 + 2 * 5 = 94
// high.
constexpr int kRowW = 110, kRowH = 22, kPad = 5, kTitleH = 18;
constexpr int kGap = 14;        // px between the player and the menu
constexpr int kBottomGap = 32;  // px left free for the HUD's bottom row
constexpr uint32_t kMarkColour = 0xF5D76E;

bool tapped(const HostRect& r) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
}

// Squared distances order the players just as real ones would, so no root is taken; the products
// are 64-bit so that far-apart positions do not overflow.
int64_t distance2(const HostCharacter& a, const HostCharacter& b) {
  const int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// Works in screen px from where the player stands now, so the menu follows both player and camera.
// On a 320 px wide screen a player at sx = 250 would need 250 + 14 + 120 = 384, so the menu goes
// left, to x = 250 - 14 - 120 = 116.
HostPlayerPick::Layout HostPlayerPick::layout(const HostCharacter& c) {
  Layout l;
  const int w = kRowW + 2 * kPad, h = kTitleH + ENTRY_COUNT * kRowH + 2 * kPad;
  const int sx = c.x - HostGameScreen::cameraX, top = c.y - HostGameScreen::cameraY - HostPlayerControl::kBodyHeight;
  // Right of the player, or left of it near the screen's right edge; never off the screen.
  int x = sx + kGap + w <= HostCanvas::width ? sx + kGap : sx - kGap - w;
  // std::clamp needs its upper bound to be no less than its lower one; the inner max sees to that
  // on a screen under 128 px wide, where the menu starts at 4 and runs past the right edge.
  x = std::clamp(x, 4, std::max(4, HostCanvas::width - w - 4));
  int y = std::clamp(top - kTitleH, 4, std::max(4, HostCanvas::height - kBottomGap - h));
  l.frame = {x, y, w, h};
  l.titleX = x + w / 2, l.titleY = y + kPad + 2;
  // The rows begin 23 px below the frame's top and end at 23 + 66 = 89, which leaves the same 5 px
  // of padding under them.
  l.rowX = x + kPad, l.rowY0 = y + kPad + kTitleH, l.rowW = kRowW, l.rowH = kRowH;
  return l;
}

// entry must be 0 to ENTRY_COUNT - 1, as it indexes the array directly. The reference stays valid
// for as long as the program runs.
const std::string& HostPlayerPick::caption(int entry) {
  // Built once: the texts are the client's once its table is loaded, which happens before play.
  static const std::array<std::string, ENTRY_COUNT> captions = {HostTexts::get(HostTextId::INVITE_CLAN),
                                                                HostTexts::get(HostTextId::CHALLENGE),
                                                                HostTexts::get(HostTextId::TRADE)};
  return captions[static_cast<size_t>(entry)];
}

// Looks the id up on each call instead of keeping a pointer, because characters entering or
// leaving can move the list's elements. For the same reason the result must not be held across
// messages.
const HostCharacter* HostPlayerPick::picked() {
  if (pickedId < 0) return nullptr;
  for (const HostCharacter& c : HostGameScreen::charsInMap)
    if (c.charId == pickedId) return &c;
  return nullptr;
}

int HostPlayerPick::playerAt(int x, int y) {
  const HostCharacter* me = HostCharacter::me();
  for (const HostCharacter& c : HostGameScreen::charsInMap) {
    if (me && c.charId == me->charId) continue;
    // The character's x is the middle of its body and y its lower edge, so the box reaches up from
    // y, with the margin added on all four sides. Where bodies overlap, the first in the list is
    // taken.
    const HostRect body{
        c.x - HostPlayerControl::kHalfWidth - kTapMargin, c.y - HostPlayerControl::kBodyHeight - kTapMargin,
        2 * (HostPlayerControl::kHalfWidth + kTapMargin), HostPlayerControl::kBodyHeight + 2 * kTapMargin};
    if (body.contains(x, y)) return c.charId;
  }
  return -1;
}

// One pass keeps two candidates: the nearest of all and the nearest that comes after the picked
// one. With squared distances 100 (id 7), 100 (id 9) and 400 (id 3), repeated picks go 7, 9, 3 and
// then 7 again. Distances are measured anew each time, so the round follows players as they move.
int HostPlayerPick::nextNearest() {
  const HostCharacter* me = HostCharacter::me();
  if (!me) return -1;
  // The nearest one farther than the picked one (ties by id), else the nearest of all: a round.
  const HostCharacter* now = picked();
  const int64_t nowD = now ? distance2(*me, *now) : -1;
  const HostCharacter *next = nullptr, *first = nullptr;
  // Orders by distance, then by id. Without the id, two players equally far away could not be told
  // apart and one of them would be passed over.
  auto before = [&](const HostCharacter& a, int64_t da, const HostCharacter* b) {
    if (!b) return true;
    const int64_t db = distance2(*me, *b);
    return da != db ? da < db : a.charId < b->charId;
  };
  for (const HostCharacter& c : HostGameScreen::charsInMap) {
    if (c.charId == me->charId) continue;
    const int64_t d = distance2(*me, c);
    if (before(c, d, first)) first = &c;
    const bool after = now && (d != nowD ? d > nowD : c.charId > now->charId);
    if (after && before(c, d, next)) next = &c;
  }
  // Nothing lies beyond the picked player, or none is picked: start from the nearest. With a
  // single other player this gives the same one again.
  if (!next) next = first;
  return next ? next->charId : -1;
}

void HostPlayerPick::pick(int charId) {
  pickedId = charId;
  menuShown = true;
  focus = CHALLENGE;
  // The tap or key that made the pick is used up here, so that updateMenu does not also take it as
  // a choice in the menu just opened.
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
}

// pickedId is kept, so the pick key goes on from this player next time.
void HostPlayerPick::close() {
  menuShown = false;
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
}

// The menu closes whatever the entry is; an entry out of range, or no picked player, then sends
// nothing.
void HostPlayerPick::run(int entry) {
  const int target = pickedId;
  close();
  if (entry < 0 || entry >= ENTRY_COUNT || target < 0) return;
  HostInvitation::send(kKinds[static_cast<size_t>(entry)], target);
}

bool HostPlayerPick::updateMenu() {
  if (!menuShown) return false;
  const HostCharacter* c = picked();
  if (!c) {
    close();  // it left the map
    return false;
  }
  bool* keys = HostCanvas::keyPressed;
  if (keys[HostKey::SLOT_RIGHT_SOFT]) {
    close();
    return true;
  }
  // Adding ENTRY_COUNT - 1 steps back without going negative: from row 0, (0 + 2) % 3 = 2, the
  // last row. The move comes before the fire test, so both keys in one frame run the newly focused
  // row.
  if (keys[HostKey::SLOT_UP]) focus = (focus + ENTRY_COUNT - 1) % ENTRY_COUNT;
  if (keys[HostKey::SLOT_DOWN]) focus = (focus + 1) % ENTRY_COUNT;
  if (keys[HostKey::SLOT_FIRE] || keys[HostKey::SLOT_LEFT_SOFT]) {
    run(focus);
    return true;
  }
  // Only after the menu has read its keys; whatever is left must not reach the game behind it.
  HostCanvas::clearKeyPressed();
  const Layout l = layout(*c);
  for (int i = 0; i < ENTRY_COUNT; ++i)
    if (tapped(l.row(i))) {
      run(i);
      return true;
    }
  // A tap on the title or the padding is inside the frame but on no row, so the menu stays open.
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
      !l.frame.contains(HostCanvas::pointerX, HostCanvas::pointerY))
    close();
  HostCanvas::pointerJustReleased = false;  // a tap beside the menu closes it; it is no walk
  return true;
}

bool HostPlayerPick::updateKey() {
  if (HostCanvas::lastKeyCode == KEY_PICK && !HostGameScreen::captchaMob) {
    // Cleared so that one press picks one player. The key counts as taken even when there is
    // nobody to pick.
    HostCanvas::lastKeyCode = 0;
    if (int id = nextNearest(); id >= 0) pick(id);
    return true;
  }
  if (!(HostCanvas::pointerJustReleased && HostCanvas::pointerClick)) return false;
  // The pointer is in screen px and playerAt wants map px, hence the camera offset.
  const int id =
      playerAt(HostCanvas::pointerX + HostGameScreen::cameraX, HostCanvas::pointerY + HostGameScreen::cameraY);
  if (id < 0) return false;
  pick(id);
  return true;
}

// Three bars 9, 5 and 1 px wide, all centred on sx and 2 px high, end 3 px above top.
void HostPlayerPick::paintMark(HostGraphics& g, int sx, int top) {
  // A small arrow pointing down at the name.
  g.fillRect(sx - 4, top - 9, 9, 2, kMarkColour, 1.0f);
  g.fillRect(sx - 2, top - 7, 5, 2, kMarkColour, 1.0f);
  g.fillRect(sx, top - 5, 1, 2, kMarkColour, 1.0f);
}

void HostPlayerPick::paint(HostGraphics& g) {
  if (!menuShown) return;
  const HostCharacter* c = picked();
  // The player may have left since the last update; painting only skips the menu and leaves the
  // closing to updateMenu.
  if (!c) return;
  const Layout l = layout(*c);
  HostPopupFrame::paint(g, l.frame.x, l.frame.y, l.frame.w, l.frame.h, 0x2A1F12, false);
  HostFont::boldWhite.drawString(g, c->name, l.titleX, l.titleY, 2);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    const HostRect r = l.row(i);
    // Drawn 1 px short at top and bottom, which shows a 2 px gap between rows, while taps still
    // count over the full row height.
    HostPopupFrame::paint(g, r.x, r.y + 1, r.w, r.h - 2, i == focus ? 0xF5D76E : 0xE8C468, false);
    HostFont::boldDark.drawString(g, caption(i), r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
  }
}
