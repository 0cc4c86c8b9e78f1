// PresenceMessages: the encoders of who else is on a map: characters of other clients and the
// server's own players entering, moving, leaving and speaking.
#pragma once

#include <string>

#include "host/net/HostCommandCodes.h"
#include "server/ServerMessages.h"

// What another character shows of itself on a map.
struct ServerPresence {
  int charId = 0;
  std::string name;
  int race = 0;
  int level = 1;
  int x = 0, y = 0;
  int hp = 1, hpMax = 1;
  std::string clan;  // empty: no clan
};

namespace PresenceMessages {
ServerOut enter(const ServerPresence& p);
ServerOut move(int charId, int x, int y);
ServerOut leave(int charId);
ServerOut chat(int charId, const std::string& text);
}  // namespace PresenceMessages
