// HostInvitation: another player's clan invitation, duel challenge or trade request from the server,
// shown in the game screen's yes/no popup; accepting sends the answer, letting it run out sends nothing.
#pragma once

#include <string>

#include "host/ui/HostCommand.h"

class HostMessage;

class HostInvitation : public HostActionListener {
 public:
  static constexpr int ACT_ACCEPT = 1;

  static void registerHandlers();
  // s32 invitation id, s8 kind, s32 from, str text. A cut message shows nothing.
  static void onInvitation(HostMessage& msg);
  // The player's own invitation of a kind (0 clan, 1 duel, 2 trade) to another player (-86); the
  // server answers with an info line (sent, or why not).
  static void send(int kind, int targetId);
  // The accept command: sends the invitation's id (its param).
  void perform(int idAction, int param) override;

  static HostInvitation& instance();
};
