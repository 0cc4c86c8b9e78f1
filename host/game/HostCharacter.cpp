// The player's character.
#include "host/game/HostCharacter.h"

#include "host/game/HostTileMap.h"

namespace {

// Tests the character's map position against the waypoints of HostTileMap, edges included; an
// offline waypoint counts on position alone, while an online one must also have isEnter set.
bool inside(const HostWaypoint& w, int x, int y) { return x >= w.minX && x <= w.maxX && y >= w.minY && y <= w.maxY; }

}  // namespace

bool HostCharacter::isAtOfflineEntry() const {
  for (const auto& w : HostTileMap::waypoints)
    if (w.isOffline && inside(w, x, y)) return true;
  return false;
}

bool HostCharacter::isAtOnlineEntry() const {
  for (const auto& w : HostTileMap::waypoints)
    if (!w.isOffline && w.isEnter && inside(w, x, y)) return true;
  return false;
}
