// HostClan: the player's clan as the server tells it (its name and the player's role), and the clan
// requests: a chat line for the members, a bean for a member's request, the answer to a join request.
#pragma once

#include <string>

class HostMessage;

class HostClan {
 public:
  static constexpr int kNoRole = -1;
  static constexpr int kLeader = 0;  // the role that answers join requests

  static inline std::string name;    // empty: not in a clan
  static inline int role = kNoRole;  // 0 leader, 1 deputy, 2 member

  static void registerHandlers();
  static void unregisterHandlers();
  // str clan name, s8 role. A cut message changes nothing.
  static void onInfo(HostMessage& msg);
  // Forgets the clan (a new login hears it again).
  static void reset();

  // Nothing is sent while not connected; the server answers with the board's new entry.
  static void sendChat(const std::string& text);
  static void giveBean(int messageId);
  static void answerJoin(int messageId, bool accept);

  // Opens the side panel on the clan board.
  static void openBoard();
};
