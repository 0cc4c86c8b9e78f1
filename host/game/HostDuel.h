// HostDuel: the player's duel as the server tells it: who the opponent is while it runs (-87), the
// blows between duellists (-88) with their damage numbers and HP, and the winner's line when it ends.
#pragma once

#include <cstdint>
#include <string>

class HostGraphics;
class HostMessage;

class HostDuel {
 public:
  static constexpr int kNone = -1;
  static constexpr int kEndLineMs = 4000;                            // how long the winner's line stays over the world
  static constexpr const char* kWon = " thắng trận thách đấu";       // after the winner's name
  static constexpr const char* kStarted = "Bắt đầu thách đấu với ";  // before the opponent's name

  static void registerHandlers();
  static void unregisterHandlers();
  // s8 state (0 started, 1 ended), s32 opponent, str opponent's name, s32 winner. A cut message
  // changes nothing.
  static void onDuelState(HostMessage& msg);
  // s32 character, s32 HP, s32 HP max, s32 damage, s32 attacker, s8 skill.
  static void onPlayerHurt(HostMessage& msg);
  // No duel (a new login).
  static void reset();

  static bool inDuel() { return opponentId != kNone; }
  // The winner's line, centred over the world while it lasts. Paint only.
  static void paint(HostGraphics& g);

  static inline int opponentId = kNone;      // set by -87 started, cleared by ended
  static inline std::string opponentName;    // from -87
  static inline std::string endLine;         // "NAME thắng trận thách đấu"; set by -87 ended
  static inline int64_t endLineUntilMs = 0;  // HostClock ms when the line goes
};
