// ManualXmap: waypoint jumps.
#include "automation/ManualXmap.h"

#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostModTools.h"

// Moves the character to the left, centre or right exit of the current map and, where the
// conditions hold, requests the map change. LoadMap deals with two special map ranges first, then
// looks for an exit by label and position. A found exit gives the target of the move; a missing
// one leads to a default spot on the ground. The object keeps no state between jumps: map id,
// width and exits are read from HostTileMap each time.
ManualXmap& ManualXmap::GI() {
  if (!_Instance) _Instance = std::make_unique<ManualXmap>();
  return *_Instance;
}

void ManualXmap::LoadMap(int position) {
  int m = HostTileMap::mapID;
  if (IsOstrelMap(m)) return;
  if (IsXeltMap(m)) {
    TeleportInXeltMap(position);
    return;
  }
  const HostWaypoint* w = FindWaypoint(position);
  if (!w) {
    MoveToDefaultPosition(position);
    return;
  }
  // Copy: the move must not depend on the map's exit list staying as it is.
  HostWaypoint target = *w;
  // The move comes before the check, because ShouldRequestChangeMap may ask whether the character
  // is at an entry.
  HostModTools::moveTo(GetTargetX(target), target.maxY);
  if (ShouldRequestChangeMap(position)) RequestChangeMap(target);
}

const HostWaypoint* ManualXmap::FindWaypoint(int position) const {
  const auto& exits = HostTileMap::waypoints;
  if (exits.empty()) return nullptr;
  // A lone exit serves every position, even when it lies on the other side of the map.
  if (exits.size() == 1) return &exits[0];
  for (const HostWaypoint& w : exits)
    if (IsMatchingWaypoint(w, position)) return &w;
  return nullptr;
}

bool ManualXmap::IsMatchingWaypoint(const HostWaypoint& waypoint, int position) const {
  switch (position) {
    case POS_LEFT:
      return IsLeftWaypoint(waypoint);
    case POS_CENTER:
      return IsCenterWaypoint(waypoint);
    case POS_RIGHT:
      return IsRightWaypoint(waypoint);
    default:
      return false;
  }
}

std::string ManualXmap::GetTextPopup(const HostPopupText& popUp) {
  std::string text;
  for (const std::string& line : popUp.says) text += line + " ";
  // Lines are joined by a space and the end is trimmed, so "Rừng" and "băng" give "Rừng băng", the
  // form the label tests compare with.
  return HostText::trim(text);
}

void ManualXmap::RequestChangeMap(const HostWaypoint& waypoint) {
  if (waypoint.isOffline)
    HostRequests::instance().getMapOffline();
  else
    HostRequests::instance().requestChangeMap();
  // A jump is the player's own press: its change shows the host's please-wait as walking into the
  // exit does, until the next map or the wait's time-out. Nothing here waits on it; a jump's keys and
  // buttons only act while no dialog is shown, so it replaces none.
  HostCanvas::showPleaseWait();
}

bool ManualXmap::IsLeftWaypoint(const HostWaypoint& w) const {
  int m = HostTileMap::mapID;
  std::string label = GetTextPopup(w.popup);
  if ((m == 70 && label == "Vực cấm") || (m == 73 && label == "Vực chết") || (m == 110 && label == "Rừng tuyết"))
    return true;
  return w.maxX < EDGE;
}

bool ManualXmap::IsCenterWaypoint(const HostWaypoint& w) const {
  if (HostTileMap::mapID == 27) return false;
  if (IsSpecialCenterMap(GetTextPopup(w.popup))) return true;
  // On a map 1000 px wide this accepts minX below 940 with maxX of 60 or more, so an exit from 30
  // to 100 is a centre one.
  return w.minX < HostTileMap::pixelWidth - EDGE && w.maxX >= EDGE;
}

bool ManualXmap::IsRightWaypoint(const HostWaypoint& w) const {
  if (HostTileMap::mapID == 70 && GetTextPopup(w.popup) == BASE_LABEL_MAP_70) return true;
  return w.minX > HostTileMap::pixelWidth - EDGE;
}

bool ManualXmap::IsSpecialCenterMap(const std::string& label) const {
  switch (HostTileMap::mapID) {
    case 105:
    case 108:
      return label == "Rừng băng";
    case 106:
    case 107:
      return label == "Hang băng";
    case 109:
      return label == "Cánh đồng tuyết";
    default:
      return false;
  }
}

int ManualXmap::GetTargetX(const HostWaypoint& w) {
  // Position alone decides here, not the label: at width 1000 a right-edge exit gives 985, and a
  // middle one starting at 400 gives 430.
  if (w.maxX < EDGE) return EDGE_TARGET;
  if (w.minX > HostTileMap::pixelWidth - EDGE) return HostTileMap::pixelWidth - EDGE_TARGET;
  return w.minX + MIDDLE_TARGET;
}

bool ManualXmap::ShouldRequestChangeMap(int position) const {
  if (position == POS_CENTER || HostTileMap::waypoints.size() == 1) return true;
  HostCharacter* me = HostCharacter::me();
  return me && (me->isAtOfflineEntry() || me->isAtOnlineEntry());
}

void ManualXmap::MoveToDefaultPosition(int position) const {
  int x;
  switch (position) {
    case POS_LEFT:
      x = EDGE;
      break;
    case POS_CENTER:
      x = HostTileMap::pixelWidth / 2;
      break;
    case POS_RIGHT:
      x = HostTileMap::pixelWidth - EDGE;
      break;
    default:
      return;
  }
  HostModTools::moveTo(x, GetYGround(x));
}

int ManualXmap::GetYGround(int x) {
  // Probes run from 74 to 770 inclusive, and the first top tile wins: a hit at 98 returns 96.
  for (int y = GROUND_FIRST; y <= GROUND_LAST; y += GROUND_STEP)
    if (HostTileMap::tileTypeAt(x, y, HostTileMap::T_TOP)) return y - 2;
  return GROUND_LAST;
}

void ManualXmap::TeleportInXeltMap(int position) const {
  if (position == POS_LEFT) {
    HostModTools::moveTo(EDGE, GetYGround(EDGE));
    return;
  }
  if (position == POS_RIGHT) {
    for (HostNpc& npc : HostGameScreen::npcs) {
      // The first NPC with a template id from 30 to 36 is the target; without one a right jump
      // does nothing.
      if (npc.templateId < 30 || npc.templateId > 36) continue;
      HostCharacter::focusNpc(&npc);
      HostModTools::moveTo(npc.x, npc.y - 3);
      return;
    }
    return;
  }
  // The centre, like any position other than left or right, leads here: x is 940 at width 1000.
  int x = HostTileMap::pixelWidth - EDGE;
  HostModTools::moveTo(x, GetYGround(x));
}
