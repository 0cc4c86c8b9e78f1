// The automation toolkit: its switch, its per-frame update and paint, the boss lists it shows, and
// the helpers the automation uses (moving the character, map names).
#pragma once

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
  int mapID = -1;          // where the boss is; -1 unknown
  int stringLength = 0;    // px of the line last painted
};

using HostBossEntryPtr = std::shared_ptr<HostBossEntry>;

class HostModTools {
public:
  static void update();                 // the toolkit's own per-frame work
  static void paint(HostGraphics& g);   // boss lines and the toolkit buttons
  // Places the player's character at (x, y) at once and reports the new position to the server.
  static void moveTo(int x, int y);
  // Position in mapNames of the last entry whose trimmed, lower-cased name equals name's; -1 if none.
  static int mapIdOf(const std::string& name);

  static inline bool updateSwitch = true;                     // the toolkit's update runs
  static inline bool showBossNotifications = true;            // the boss-notification option
  static inline std::string menuTitle = "Chức Năng MOD";
  static inline std::vector<std::string> mapNames;            // map names by map id
  static inline HostVector<HostBossEntryPtr> bossList;        // shown lines, oldest first
  static inline HostVector<HostBossEntryPtr> activeBossList;
  static inline HostVector<HostBossEntryPtr> killedBossList;
};
