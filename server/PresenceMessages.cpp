// Encoders of the presence messages.
#include "server/PresenceMessages.h"

#include "host/net/HostWriter.h"

// Builds the messages that tell a client about another character on its map. All four start with
// the character's id, which links a later move, chat or leave to the character that enter
// described in full. Fields go out untagged, so their order is the format.
ServerOut PresenceMessages::enter(const ServerPresence& p) {
  ServerOut o{HostCmd::PLAYER_ENTER, {}};
  HostWriter w(o.payload);
  w.writeInt(p.charId);
  w.writeUTF(p.name);
  w.writeByte(p.race);
  w.writeShort(p.level);
  w.writeShort(p.x);
  w.writeShort(p.y);
  w.writeInt(p.hp);
  w.writeInt(p.hpMax);
  w.writeUTF(p.clan);
  return o;
}

ServerOut PresenceMessages::move(int charId, int x, int y) {
  ServerOut o{HostCmd::PLAYER_MOVE, {}};
  HostWriter w(o.payload);
  w.writeInt(charId);
  w.writeShort(x);
  w.writeShort(y);
  return o;
}

ServerOut PresenceMessages::leave(int charId) {
  ServerOut o{HostCmd::PLAYER_LEAVE, {}};
  HostWriter w(o.payload);
  w.writeInt(charId);
  return o;
}

ServerOut PresenceMessages::chat(int charId, const std::string& text) {
  ServerOut o{HostCmd::PLAYER_CHAT, {}};
  HostWriter w(o.payload);
  w.writeInt(charId);
  w.writeUTF(text);
  return o;
}
