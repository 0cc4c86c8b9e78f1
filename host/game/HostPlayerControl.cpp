// The player's character: walking, jumping, gravity, position reports and map changes.
#include "host/game/HostPlayerControl.h"

#include <algorithm>
#include <cstdlib>

#include "host/draw/HostFont.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/util/HostClock.h"

namespace {

bool inside(const HostWaypoint& w, int x, int y) { return x >= w.minX && x <= w.maxX && y >= w.minY && y <= w.maxY; }

// The body's side at the given feet position would enter a blocking tile.
bool bodyBlocked(int x, int y, int dir) {
  int side = x + dir * HostPlayerControl::kHalfWidth;
  for (int dy : {1, HostPlayerControl::kBodyHeight / 2, HostPlayerControl::kBodyHeight - 1})
    if (y - dy >= 0 && HostPlayerControl::isBlockingAt(side, y - dy)) return true;
  return false;
}

bool headBlocked(int x, int headY) {
  if (headY < 0) return false;
  for (int dx : {-HostPlayerControl::kHalfWidth + 1, 0, HostPlayerControl::kHalfWidth - 1})
    if (HostPlayerControl::isBlockingAt(x + dx, headY)) return true;
  return false;
}

// Feet that stand inside the ground below its top (a position from the server, a landing cut short)
// are lifted onto the top of that tile when the tile above is free.
void settle(HostCharacter& me) {
  if (me.y % HostTileMap::TILE_SIZE == 0 || !HostPlayerControl::isBlockingAt(me.x, me.y)) return;
  int top = me.y / HostTileMap::TILE_SIZE * HostTileMap::TILE_SIZE;
  if (!HostPlayerControl::isBlockingAt(me.x, top - 1)) me.y = top;
}

void report(HostCharacter& me, int64_t now) {
  HostRequests::instance().charMove();
  HostPlayerControl::reportedX = me.x;
  HostPlayerControl::reportedY = me.y;
  HostPlayerControl::lastReportMs = now;
}

}  // namespace

bool HostPlayerControl::isSupported(int x, int y) {
  for (int dx : {-kHalfWidth + 1, 0, kHalfWidth - 1})
    if (isBlockingAt(x + dx, y)) return true;
  return false;
}

bool HostPlayerControl::hasGroundBelow(int x, int y) {
  if (x < 0 || x >= HostTileMap::pixelWidth) return false;
  for (int ty = std::max(0, y / HostTileMap::TILE_SIZE); ty < HostTileMap::tmh; ++ty)
    if (isBlockingAt(x, ty * HostTileMap::TILE_SIZE)) return true;
  return false;
}

int HostPlayerControl::exitAt(int x, int y) {
  const auto& exits = HostTileMap::waypoints;
  for (size_t i = 0; i < exits.size(); ++i)
    if (inside(exits[i], x, y)) return static_cast<int>(i);
  return -1;
}

int HostPlayerControl::exitTappedAt(int x, int y) {
  const auto& exits = HostTileMap::waypoints;
  int lineH = HostFont::boldYellow.height();
  for (size_t i = 0; i < exits.size(); ++i) {
    const HostWaypoint& w = exits[i];
    int labelH = static_cast<int>(w.popup.says.size()) * lineH;
    if (x >= w.minX - kExitTapMargin && x <= w.maxX + kExitTapMargin && y >= w.minY - labelH - kExitTapMargin &&
        y <= w.maxY + kExitTapMargin)
      return static_cast<int>(i);
  }
  return -1;
}

void HostPlayerControl::reset() {
  keyDir = 0;
  jumpWanted = false;
  targetX = targetExit = -1;
  vy = 0;
  airborne = walking = moving = false;
  walkFrames = 0;
  edgeAsked = false;
  HostCharacter* me = HostCharacter::me();
  reportedX = lastX_ = me ? me->x : -1;
  reportedY = lastY_ = me ? me->y : -1;
  seenMap_ = HostTileMap::mapID;
  seenZone_ = HostTileMap::zoneID;
  seenMe_ = me;
}

void HostPlayerControl::walkTo(int mapX, int exit) {
  if (HostTileMap::pixelWidth <= 0) return;
  targetX = std::clamp(mapX, 0, HostTileMap::pixelWidth - 1);
  targetExit = exit;
}

void HostPlayerControl::stop() { targetX = targetExit = -1; }

bool HostPlayerControl::requestMapChange() {
  HostCharacter* me = HostCharacter::me();
  if (!me) return false;
  int exit = exitAt(me->x, me->y);
  if (exit < 0) return false;
  stop();
  int64_t now = HostClock::nowMillis();
  // One request per exit visit is enough; a held key or a second tap does not repeat it at once.
  if (now - mapChangeAtMs < kMapChangeRetryMs) return true;
  mapChangeAtMs = now;
  // The server checks the position it knows: make it the one the character stands at.
  if (me->x != reportedX || me->y != reportedY) report(*me, now);
  if (HostTileMap::waypoints[static_cast<size_t>(exit)].isOffline)
    HostRequests::instance().getMapOffline();
  else
    HostRequests::instance().requestChangeMap();
  // The next map or a transport start ends the wait; a refused change leaves it to its time-out.
  HostCanvas::showPleaseWait();
  return true;
}

bool HostPlayerControl::updateKey() {
  keyDir = 0;
  HostCharacter* me = HostCharacter::me();
  if (!me || HostTileMap::tmw == 0 || me->isDead()) return false;
  bool acted = false;
  bool left = HostCanvas::keyHold[HostKey::SLOT_LEFT], right = HostCanvas::keyHold[HostKey::SLOT_RIGHT];
  keyDir = right && !left ? 1 : left && !right ? -1 : 0;
  if (keyDir != 0) {
    stop();  // the keys take over from a tapped walk
    acted = true;
  }
  if (HostCanvas::keyPressed[HostKey::SLOT_UP]) {
    HostCanvas::keyPressed[HostKey::SLOT_UP] = false;
    if (!requestMapChange()) jumpWanted = true;
    acted = true;
  }
  if (!(HostCanvas::pointerJustReleased && HostCanvas::pointerClick)) return acted;
  // A tap on the invitation's buttons belongs to the invitation, even where it does not act on it.
  if (auto popup = HostGameScreen::yesNoPopup) {
    for (const HostCommandPtr& c : {popup->cmdYes, popup->cmdNo})
      if (c && c->isPointerPressInside()) return acted;
  }
  HostCanvas::pointerJustReleased = false;
  int mx = HostCanvas::pointerX + HostGameScreen::cameraX, my = HostCanvas::pointerY + HostGameScreen::cameraY;
  int exit = exitTappedAt(mx, my);
  if (exit >= 0) {
    const HostWaypoint& w = HostTileMap::waypoints[static_cast<size_t>(exit)];
    if (inside(w, me->x, me->y))
      requestMapChange();
    else
      walkTo((w.minX + w.maxX) / 2, exit);
  } else {
    walkTo(mx);
  }
  return true;
}

void HostPlayerControl::update() {
  HostCharacter* me = HostCharacter::me();
  if (!me || HostTileMap::tmw == 0) {
    keyDir = 0, jumpWanted = false;
    return;
  }
  if (me != seenMe_ || HostTileMap::mapID != seenMap_ || HostTileMap::zoneID != seenZone_) reset();
  // Moved by someone else (the server, the travel engine): that place is known there; the walk ends.
  if (me->x != lastX_ || me->y != lastY_) {
    stop();
    vy = 0;
    reportedX = me->x, reportedY = me->y;
  }
  int dir = keyDir;
  bool byKeys = dir != 0, jump = jumpWanted;
  keyDir = 0, jumpWanted = false;
  if (me->isDead()) dir = 0, jump = false, stop();
  if (dir == 0 && targetX >= 0) dir = targetX > me->x ? 1 : targetX < me->x ? -1 : 0;

  const int startX = me->x, startY = me->y;
  const int w = HostTileMap::pixelWidth, h = HostTileMap::pixelHeight;
  settle(*me);
  bool standing = isSupported(me->x, me->y) || me->y >= h - 1;
  if (jump && standing) vy = -kJumpSpeed, standing = false;

  // Sideways, one pixel at a time so a wall stops the body at its face.
  bool atEdge = false, blocked = false;
  if (dir != 0) {
    me->direction = dir;
    int step = byKeys ? kWalkSpeed : std::min(kWalkSpeed, std::abs(targetX - me->x));
    for (int i = 0; i < step; ++i) {
      int nx = me->x + dir;
      if (nx < 0 || nx >= w) {
        atEdge = true;
        break;
      }
      if (bodyBlocked(nx, me->y, dir)) {
        blocked = true;
        break;
      }
      me->x = nx;
    }
    if ((blocked || atEdge) && !byKeys) stop();  // a tapped walk that cannot go on ends there
  }

  // Up and down: gravity pulls until the feet meet a blocking tile or the map's bottom. Over a
  // column with nothing to land on (a map without terrain) the server's place stands.
  if (vy < 0 || (!(isSupported(me->x, me->y) || me->y >= h - 1) && hasGroundBelow(me->x, me->y))) {
    vy = std::min(vy + kGravity, kMaxFall);
    for (int i = 0, n = std::abs(vy); i < n; ++i) {
      if (vy < 0) {
        if (me->y - 1 < 0 || headBlocked(me->x, me->y - 1 - kBodyHeight)) {
          vy = 0;
          break;
        }
        --me->y;
      } else {
        if (me->y + 1 > h - 1) {
          vy = 0;
          break;
        }
        ++me->y;
        if (isSupported(me->x, me->y)) {
          vy = 0;
          break;
        }
      }
    }
  } else {
    vy = 0;
  }
  airborne = vy < 0 || (!(isSupported(me->x, me->y) || me->y >= h - 1) && hasGroundBelow(me->x, me->y));

  // Walking against the map's edge inside a side exit goes through it, once per push.
  if (atEdge && byKeys && !airborne) {
    int exit = exitAt(me->x, me->y);
    if (exit >= 0 && !HostTileMap::waypoints[static_cast<size_t>(exit)].isEnter && !edgeAsked) {
      edgeAsked = true;
      requestMapChange();
    }
  } else {
    edgeAsked = false;
  }

  // Arrival at a tapped place; an exit's map change follows once the character stands in it.
  if (targetX >= 0 && me->x == targetX && !airborne) {
    int exit = targetExit;
    stop();
    if (exit >= 0 && exitAt(me->x, me->y) == exit) requestMapChange();
  }

  walking = me->x != startX;
  moving = walking || me->y != startY;
  walkFrames = walking && !airborne ? walkFrames + 1 : 0;
  int64_t now = HostClock::nowMillis();
  if (moving) {
    if (now - lastReportMs >= kReportIntervalMs) report(*me, now);
  } else if (me->x != reportedX || me->y != reportedY) {
    report(*me, now);  // stopped: the server gets the place it stopped at
  }
  lastX_ = me->x, lastY_ = me->y;
}
