// The automation toolkit: boss lines, VIP chat, jump keys and buttons, go-back, movement and map names.
#include "host/toolkit/HostModTools.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/platform/HostSettingsStore.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostLog.h"

namespace {

// Turns taps, key codes and VIP chat lines into toolkit actions, and paints the boss lines and
// jump buttons. onVipChat fills bossList, which paint draws and updateKey tests taps against,
// starting a run to the map of the tapped line. The jump buttons and keys both end in jump, which
// passes a position from 0 to 2 to a hook. Painting and tapping share the pitch constants and
// jumpButtonRect, so a layout change made there moves both together.
constexpr int kBossRight = 5;  // px between the boss lines' right end and the screen's edge
constexpr int kBossPaintTop = 52;
constexpr int kBossTapTop = 55;
constexpr int kBossPitch = 10;
constexpr int kButtonW = 42, kButtonH = 20, kButtonGap = 4;

// The three commands are built on the first call and then kept, so paint only refreshes their
// place and focus. The index is not checked and must be 0 to 2.
HostCommand& jumpButton(int i) {
  static HostCommand buttons[3] = {{HostModTools::jumpCaptions[0], nullptr, 0},
                                   {HostModTools::jumpCaptions[1], nullptr, 0},
                                   {HostModTools::jumpCaptions[2], nullptr, 0}};
  return buttons[i];
}

void jump(int position) {
  if (HostHooks::table().waypointJump)
    HostHooks::table().waypointJump(position);
  else
    HostLog::warn("waypoint jump: no handler installed");
}

// Only tests the release and leaves it set, so one release can be tried against several
// rectangles; the caller that accepts it clears pointerJustReleased.
bool tapReleased(const HostModTools::Rect& r) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
         r.contains(HostCanvas::pointerX, HostCanvas::pointerY);
}

void paintBossFrame(HostGraphics& g, int count, int widest) {
  if (count == 0 || widest == 0) return;
  // An outline only, so the lines painted before it stay readable.
  int x = HostCanvas::width - kBossRight - widest - 5, y = kBossTapTop - 2;
  // With a 320 px screen, a widest line of 100 and 3 lines, x is 210, w is 107 and h is 34: the
  // outline spans columns 210 to 316 around text that ends at 315.
  int w = widest + 7, h = count * kBossPitch + 4;
  constexpr uint32_t edge = 0x3A2A12;
  g.fillRect(x, y, w, 1, edge, 0.6f);
  g.fillRect(x, y + h - 1, w, 1, edge, 0.6f);
  g.fillRect(x, y, 1, h, edge, 0.6f);
  g.fillRect(x + w - 1, y, 1, h, edge, 0.6f);
}

}  // namespace

void HostModTools::update() {
  if (HostHooks::table().toolkitUpdate) HostHooks::table().toolkitUpdate();
}

void HostModTools::paint(HostGraphics& g) {
  if (showBossNotifications) {
    int widest = 0;
    for (int i = 0; i < bossList.size(); ++i) {
      bossList[i]->PaintBoss(g, HostCanvas::width - kBossRight, kBossPaintTop + kBossPitch * i);
      // Read after PaintBoss, because stringLength holds the width of the line last painted.
      widest = std::max(widest, bossList[i]->stringLength);
    }
    paintBossFrame(g, bossList.size(), widest);
  }
  if (showJumpButtons) {
    for (int i = 0; i < 3; ++i) {
      HostCommand& b = jumpButton(i);
      // Worked out anew in each paint, so the buttons follow a change of the canvas size.
      Rect r = jumpButtonRect(i);
      b.x = r.x, b.y = r.y, b.w = r.w, b.h = r.h;
      b.focused = HostCanvas::pointerDown && r.contains(HostCanvas::pointerX, HostCanvas::pointerY);
      b.paint(g);
    }
  }
  if (HostHooks::table().toolkitPaint) HostHooks::table().toolkitPaint(g);
}

HostModTools::Rect HostModTools::bossLineRect(int position, int stringLength) {
  return {HostCanvas::width - stringLength - kBossRight, kBossTapTop + kBossPitch * position, stringLength, kBossPitch};
}

HostModTools::Rect HostModTools::jumpButtonRect(int position) {
  // The total is 3 * 42 + 2 * 4 = 134; at width 320 the buttons start at 181, 227 and 273, and the
  // last ends 5 px from the edge.
  int total = 3 * kButtonW + 2 * kButtonGap;
  int x0 = HostCanvas::width - total - 5;
  int y = HostCanvas::height - 26 - kButtonH - 6;  // above the soft-key bar
  return {x0 + position * (kButtonW + kButtonGap), y, kButtonW, kButtonH};
}

bool HostModTools::updateKey() {
  if (!HostCanvas::pointerJustReleased || !HostCanvas::pointerClick) return false;
  if (showBossNotifications) {
    for (int i = 0; i < bossList.size(); ++i) {
      const HostBossEntryPtr& e = bossList[i];
      // A line without a width is passed over, since the inclusive contains would still match a
      // tap on its single column.
      if (e->stringLength <= 0 || !tapReleased(bossLineRect(i, e->stringLength))) continue;
      // Consumes the tap, so input handling that runs later in the frame does not act on it as
      // well.
      HostCanvas::pointerJustReleased = false;
      // An unknown map (-1) ends at once with the engine's no-way message.
      HostMapTravel::startRunToMap(e->mapID);
      return true;
    }
  }
  if (showJumpButtons) {
    for (int i = 0; i < 3; ++i) {
      if (!tapReleased(jumpButtonRect(i))) continue;
      HostCanvas::pointerJustReleased = false;
      jump(i);
      return true;
    }
  }
  return false;
}

bool HostModTools::onGameKey(int code) {
  if (code < KEY_JUMP_LEFT || code > KEY_JUMP_RIGHT) return false;
  // With a panel or menu open the key is reported as not bound, which leaves it to the caller.
  if ((HostCanvas::panel && HostCanvas::panel->isShown()) || HostCanvas::menuShown) return false;
  jump(code - KEY_JUMP_LEFT);
  return true;
}

void HostModTools::onVipChat(const std::string& line) {
  std::string text = HostText::startsWith(line, "!") ? line.substr(1) : line;
  const HostHooks& hooks = HostHooks::table();
  // The line is parsed once: the shown list and the layer's filing share its record.
  HostBossEntryPtr entry = hooks.makeBossEntry ? hooks.makeBossEntry(text) : nullptr;
  if (entry && isBossAppearance(HostText::toLower(HostText::trim(text)))) {
    bossList.add(entry);
    // Each call adds at most one entry, so a single removal of the oldest restores the bound of 5.
    if (bossList.size() > kBossListBound) bossList.remove(0);
  }
  // Runs for every line, also when it is no appearance or when entry is null.
  if (hooks.handleChatVip) hooks.handleChatVip(text, entry);
}

bool HostModTools::isBossAppearance(const std::string& folded) {
  return HostText::contains(folded, "boss") && HostText::contains(folded, "xuất hiện");
}

void HostModTools::goBackCommand() {
  HostHunterSettings& s = HostMobHunter::settings;
  HostCharacter* me = HostCharacter::me();
  // Switching off comes before the character check, so it works without a character. The recorded
  // spot stays in the settings.
  if (s.isGoBack) {
    s.isGoBack = false;
    HostSettingsStore::changed();
    HostMobHunter::cancelGoBack();
    HostInfo::addTopInfo("Tắt quay về chỗ cũ");
    return;
  }
  if (!me) return;
  s.isGoBack = true;
  s.mapGoback = HostTileMap::mapID;
  s.zoneGoback = HostTileMap::zoneID;
  s.xGoback = me->x;
  s.yGoback = me->y;
  HostSettingsStore::changed();
  HostInfo::addTopInfo("Quay về: " + HostTileMap::mapName + " khu " + std::to_string(s.zoneGoback) + " (" +
                       std::to_string(s.xGoback) + ", " + std::to_string(s.yGoback) + ")");
  // For a living character the command only records the spot.
  if (!me->isDead()) return;
  if (requestReturnHome)
    requestReturnHome();
  else
    HostLog::warn("go back: no return-home request installed");
  if (HostHooks::table().goBack) HostHooks::table().goBack();
}

void HostModTools::moveTo(int x, int y) {
  HostCharacter* me = HostCharacter::me();
  if (!me) return;
  // charMove takes no coordinates, so the new position must be in the character before the call.
  me->x = x;
  me->y = y;
  HostRequests::instance().charMove();
}

int HostModTools::mapIdOf(const std::string& name) {
  std::string key = HostText::toLower(HostText::trim(name));
  int found = -1;
  // The loop runs to the end on purpose of the last match: for names "A", "B", "a " the key "A"
  // gives 2.
  for (size_t i = 0; i < mapNames.size(); ++i)
    if (HostText::toLower(HostText::trim(mapNames[i])) == key) found = static_cast<int>(i);
  return found;
}
