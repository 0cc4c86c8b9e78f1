// The automation toolkit: its switch, its per-frame update and paint, the boss lines it shows, the
// VIP-chat handler, the waypoint-jump keys and buttons, the go-back command, and the helpers the
// automation uses (moving the character, map names).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/util/HostVector.h"

class HostGraphics;

// What the toolkit needs of a boss announcement record (the client's records derive from it).
class HostBossEntry {
 public:
  virtual ~HostBossEntry() = default;
  virtual void PaintBoss(HostGraphics& g, int x, int y) = 0;
  int mapID = -1;        // where the boss is; -1 unknown
  int stringLength = 0;  // px of the line last painted
};

using HostBossEntryPtr = std::shared_ptr<HostBossEntry>;

class HostModTools {
 public:
  static void update();                // the toolkit's own per-frame work
  static void paint(HostGraphics& g);  // boss lines and the toolkit buttons
  // Taps on the boss lines and the jump buttons, from the game screen's input handling; true when the
  // tap was the toolkit's.
  static bool updateKey();
  // The toolkit's key bindings ("j", "k", "l": the waypoint jumps); true when the key was bound.
  static bool onGameKey(int code);
  // Every VIP chat line: an appearance goes to the shown list, then the client files the line.
  static void onVipChat(const std::string& line);
  // Whether a VIP chat line, trimmed and lower-cased, announces a boss's appearance.
  static bool isBossAppearance(const std::string& folded);
  // The go-back command: switches the return trip option; switching it on records the place and, for
  // a dead character, asks to be sent home and starts the trip.
  static void goBackCommand();

  // Places the player's character at (x, y) at once and reports the new position to the server.
  static void moveTo(int x, int y);
  // Position in mapNames of the last entry whose trimmed, lower-cased name equals name's; -1 if none.
  static int mapIdOf(const std::string& name);

  // The rectangles of the boss lines' and the jump buttons' taps.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  };
  static Rect bossLineRect(int position, int stringLength);
  static Rect jumpButtonRect(int position);  // 0 left, 1 centre, 2 right

  static constexpr int kBossListBound = 5;
  static constexpr int KEY_JUMP_LEFT = 106, KEY_JUMP_CENTER = 107, KEY_JUMP_RIGHT = 108;  // "j", "k", "l"
  static inline const char* const jumpCaptions[3] = {"Trái", "Giữa", "Phải"};

  static inline bool updateSwitch = true;           // the toolkit's update runs
  static inline bool showBossNotifications = true;  // the boss-notification option
  static inline bool showJumpButtons = true;        // the on-screen jump buttons are offered
  static inline std::string menuTitle = "Chức Năng MOD";
  static inline std::vector<std::string> mapNames;      // map names by map id
  static inline HostVector<HostBossEntryPtr> bossList;  // shown lines, oldest first
  static inline HostVector<HostBossEntryPtr> activeBossList;
  static inline HostVector<HostBossEntryPtr> killedBossList;
  // The return-to-town request of a dead character, installed by the host game; may be empty.
  static inline std::function<void()> requestReturnHome;
};
