// Decoders of the other characters of the map.
#include "host/game/HostPlayerMessages.h"

#include <algorithm>

#include "host/draw/HostFont.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/util/HostClock.h"

namespace {

HostCharacter* find(int charId) {
  auto& all = HostGameScreen::charsInMap;
  auto it = std::find_if(all.begin(), all.end(), [&](const HostCharacter& c) { return c.charId == charId; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace

void HostPlayerMessages::registerHandlers() {
  HostDispatcher::registerHandler(HostCmd::PLAYER_ENTER, onEnter);
  HostDispatcher::registerHandler(HostCmd::PLAYER_MOVE, onMove);
  HostDispatcher::registerHandler(HostCmd::PLAYER_LEAVE, onLeave);
  HostDispatcher::registerHandler(HostCmd::PLAYER_CHAT, onChat);
}

void HostPlayerMessages::unregisterHandlers() {
  for (int8_t cmd : {HostCmd::PLAYER_ENTER, HostCmd::PLAYER_MOVE, HostCmd::PLAYER_LEAVE, HostCmd::PLAYER_CHAT})
    HostDispatcher::unregisterHandler(cmd);
}

void HostPlayerMessages::sendChat(const std::string& text) {
  auto msg = std::make_unique<HostMessage>(HostCmd::PLAYER_CHAT);
  msg->writer().writeUTF(text);
  HostRequests::instance().send(std::move(msg));
}

void HostPlayerMessages::onEnter(HostMessage& msg) {
  HostReader& r = msg.reader();
  // Read whole before anything changes: a cut record adds no half a character.
  HostCharacter c;
  c.charId = r.readInt();
  c.name = r.readUTF();
  c.race = r.readByte();
  c.level = r.readShort();
  c.x = r.readShort();
  c.y = r.readShort();
  c.hp = r.readInt();
  c.hpMax = std::max(1, r.readInt());
  c.clan = r.readUTF();
  c.saying.reserve(kSayRoom);  // so the lines it says later take no new buffer
  if (HostCharacter* me = HostCharacter::me(); me && me->charId == c.charId) return;
  if (HostCharacter* known = find(c.charId))
    *known = std::move(c);
  else
    HostGameScreen::charsInMap.push_back(std::move(c));
  ++HostGameScreen::charsStamp;
}

void HostPlayerMessages::onMove(HostMessage& msg) {
  HostReader& r = msg.reader();
  int charId = r.readInt();
  int x = r.readShort(), y = r.readShort();
  HostCharacter* c = find(charId);
  if (!c) return;
  if (x != c->x) c->direction = x < c->x ? -1 : 1;
  c->x = x, c->y = y;
  ++HostGameScreen::charsStamp;
}

void HostPlayerMessages::onLeave(HostMessage& msg) {
  int charId = msg.reader().readInt();
  auto& all = HostGameScreen::charsInMap;
  all.erase(std::remove_if(all.begin(), all.end(), [&](const HostCharacter& c) { return c.charId == charId; }),
            all.end());
  ++HostGameScreen::charsStamp;
}

void HostPlayerMessages::onChat(HostMessage& msg) {
  HostReader& r = msg.reader();
  int charId = r.readInt();
  // Read into a buffer kept for it and copied into the speaker's own: a new line of a player in view
  // allocates only while those buffers grow.
  static std::string text;
  if (text.capacity() < kSayRoom) text.reserve(kSayRoom);
  r.readUTF(text);
  HostCharacter* c = find(charId);
  if (!c || text.empty()) return;
  c->saying.assign(text);
  c->sayUntilMs = HostClock::nowMillis() + kSayMs;
  c->sayWidth = std::min(kSayMaxWidth, HostFont::boldDark.widthOf(c->saying));
}
