// The player's character and the character records of the map.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/game/HostItem.h"

struct HostTask {
  int16_t taskId = 0;
};

struct HostNpc {
  int templateId = 0;
  int x = 0, y = 0;     // map px
  std::string name;
};

class HostCharacter {
public:
  static constexpr int STATE_DEAD = 14;

  // The player's record, or nullptr before login.
  static HostCharacter* me() { return myChar.get(); }
  static void setMe(std::unique_ptr<HostCharacter> c) { myChar = std::move(c); }

  int charId = 0;
  std::string name;
  int x = 0, y = 0;        // map px
  int direction = 1;       // 1 right, -1 left
  int race = 0;            // 0..2
  int hp = 1, hpMax = 1, mp = 1, mpMax = 1;
  int state = 0;           // STATE_DEAD when dead
  int64_t gem = 0, gemLocked = 0, coin = 0;
  std::vector<HostItemPtr> bag;          // slots may be empty
  HostNpc* npcFocus = nullptr;           // points into HostGameScreen::npcs
  std::optional<HostTask> mainTask;
  int level = 1;  // the player's from the player info and the experience messages (HostCombat)
  // Another character of the map: what it shows (HostPlayerMessages fills them).
  std::string clan;           // its clan's name; empty: none
  std::string saying;         // its speech bubble's text
  int64_t sayUntilMs = 0;     // HostClock ms when the bubble goes
  int sayWidth = 0;           // px of the bubble's text

  int64_t gemTotal() const { return gem + gemLocked; }
  bool isDead() const { return hp < 1 || state == STATE_DEAD; }
  // Whether the character stands inside an exit of the current map that is an offline (online) entry.
  bool isAtOfflineEntry() const;
  bool isAtOnlineEntry() const;

  static inline bool isLoadingMap = false;   // set while a map change is in progress; cleared by finishMapLoad

  // The map change is over (its information arrived or was rebuilt): input and travel go on.
  static void finishMapLoad() { isLoadingMap = false; }
  // Puts the player's character at map x (its next movement report tells the server); no-op before login.
  static void placeMeAt(int x) {
    if (HostCharacter* c = me()) c->x = x;
  }
  // The NPC that the player's character talks to next (nullptr: none); no-op before login.
  static void focusNpc(HostNpc* npc) {
    if (HostCharacter* c = me()) c->npcFocus = npc;
  }

private:
  static inline std::unique_ptr<HostCharacter> myChar;
};
