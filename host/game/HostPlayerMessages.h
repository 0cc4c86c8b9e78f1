// HostPlayerMessages: the decoders of who else is on the map (other clients' characters and the
// server's own players entering, moving, speaking and leaving), into HostGameScreen::charsInMap, and
// the request that says a line on the map.
#pragma once

#include <string>

class HostMessage;

class HostPlayerMessages {
 public:
  static void registerHandlers();
  static void unregisterHandlers();

  // Sends a line the player said, for the others on the map (nothing when not connected).
  static void sendChat(const std::string& text);

  // s32 id, str name, s8 race, s16 level, s16 x, s16 y, s32 HP, s32 HP max, str clan; a character
  // already on the map is replaced.
  static void onEnter(HostMessage& msg);
  // s32 id, s16 x, s16 y; an id not on the map is ignored.
  static void onMove(HostMessage& msg);
  // s32 id.
  static void onLeave(HostMessage& msg);
  // s32 id, str text: the character's speech bubble.
  static void onChat(HostMessage& msg);

  static constexpr int kSayMs = 5000;       // how long a bubble stays
  static constexpr int kSayMaxWidth = 180;  // px of its text at most
  static constexpr size_t kSayRoom = 160;   // bytes a player's line is given when the player comes
};
