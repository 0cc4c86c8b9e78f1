// HostPlayerControl: the player's character under the keys and taps: walking, jumping and gravity on
// the tile map, the position reports to the server, and the map change at an exit.
#pragma once

#include <cstdint>
#include <limits>

#include "host/game/HostCharacter.h"
#include "host/game/HostTileMap.h"

class HostPlayerControl {
 public:
  static constexpr int kWalkSpeed = 4;            // px per frame
  static constexpr int kJumpSpeed = 11;           // px per frame upward when a jump starts
  static constexpr int kGravity = 1;              // px per frame, added to the fall speed each frame
  static constexpr int kMaxFall = 14;             // px per frame
  static constexpr int kHalfWidth = 6;            // px from the feet's centre to either side of the body
  static constexpr int kBodyHeight = 38;          // px from the feet to the top of the head
  static constexpr int kReportIntervalMs = 200;   // least time between two reports while moving
  static constexpr int kMapChangeRetryMs = 1000;  // a second map-change request waits this long
  static constexpr int kExitTapMargin = 10;       // px around an exit (and its label) that a tap still hits
  // Tile flags that block: the server marks the ground's top row 2 (HostTileMap::T_TOP), the earth 1.
  static constexpr uint8_t T_SOLID = 1;
  static constexpr uint8_t kBlocking = T_SOLID | HostTileMap::T_TOP;

  // Per frame from the game screen's update: walking, gravity, arrival at a tapped place, reports.
  static void update();
  // The game screen's key and pointer handling once nothing above took the input: the arrow keys,
  // up (map change in an exit, else a jump) and taps on the ground or an exit. True when it acted.
  static bool updateKey();

  // Asks for the map change of the exit the character stands in (after reporting its position, the
  // server checks it); false when it stands in none.
  static bool requestMapChange();
  // Walks to map x (a tap); exit >= 0 asks for that exit's map change on arrival.
  static void walkTo(int mapX, int exit = -1);
  static void stop();

  // The exit whose rectangle holds map point (x, y), or -1.
  static int exitAt(int x, int y);
  // The exit a tap at map point (x, y) hits: its rectangle or its label, with a margin; -1 if none.
  static int exitTappedAt(int x, int y);
  static bool isBlockingAt(int x, int y) { return HostTileMap::tileTypeAt(x, y, kBlocking); }
  // The feet (either side or the middle) rest on a blocking tile.
  static bool isSupported(int x, int y);
  // A blocking tile lies under the feet somewhere in their column.
  static bool hasGroundBelow(int x, int y);
  // Forgets the walk and the reports (a new map, a new character).
  static void reset();

  static inline int keyDir =
      0;  // -1 left, 1 right, 0 none: keys of the last input handling; set by updateKey, used once by update
  static inline bool jumpWanted = false;  // up was pressed outside an exit; set by updateKey, used once by update
  static inline int targetX = -1;         // map px the character walks to after a tap; -1 none
  static inline int targetExit = -1;      // exit index whose map change follows the walk; -1 none
  static inline int vy = 0;               // px per frame, positive downward
  static inline bool airborne = false;    // neither standing nor at the map's bottom; set by update
  static inline bool walking = false;     // moved sideways in the last update
  static inline bool moving = false;      // moved at all in the last update
  static inline int walkFrames = 0;       // frames walked without a stop, for the walking pictures
  static inline int reportedX = -1, reportedY = -1;  // map px last sent to the server (or set by it)
  static inline int64_t lastReportMs = std::numeric_limits<int64_t>::min() / 2;   // HostClock ms
  static inline int64_t mapChangeAtMs = std::numeric_limits<int64_t>::min() / 2;  // HostClock ms of the last request
  static inline bool edgeAsked = false;  // walking against the map's edge in an exit already asked once

 private:
  static inline int lastX_ = -1, lastY_ = -1;       // where the last update left the character
  static inline int seenMap_ = -1, seenZone_ = -1;  // the map the state above belongs to
  static inline const HostCharacter* seenMe_ = nullptr;
};
