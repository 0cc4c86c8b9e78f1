// The client's requests to the game server.
#include "host/net/HostRequests.h"

#include <string>

#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/net/HostSession.h"
#include "host/util/HostLog.h"

namespace {

// Turns game actions into messages and hands them to the session's current connection. A typical
// method passes request a command and a lambda that writes the fields; request picks the message
// to fill, and sendNow shows it to the hook and then sends it. The kept message and its busy flag
// are shared by all callers without a lock, so requests must come from one thread.
HostMessagePtr make(int8_t cmd) { return std::make_unique<HostMessage>(cmd); }

}  // namespace

HostRequests& HostRequests::instance() {
  static HostRequests requests;
  return requests;
}

template <class Build>
void HostRequests::request(int8_t cmd, Build build) {
  // A nested request would clear the kept message while the outer one is still using it, so it
  // builds its own on the heap.
  if (building_) {
    HostMessagePtr m = make(cmd);
    build(m->writer());
    sendNow(*m);
    return;
  }
  building_ = true;
  scratch_.reuse(cmd);
  build(scratch_.writer());
  sendNow(scratch_);
  building_ = false;
}

void HostRequests::sendFeatureMessage(HostMessagePtr msg) {
  if (msg) sendNow(*msg);
  // msg is released here whatever happened.
}

void HostRequests::sendNow(const HostMessage& msg) {
  // The hook runs before the connection is looked up, so it also sees messages that then go
  // unsent.
  if (auto& seen = HostHooks::table().requestSent) seen(msg);
  HostConnection* c = HostSession::connection;
  if (!c) {
    HostLog::warn("message " + std::to_string(msg.command()) + " not sent: no connection");
    return;
  }
  // The TCP connection refuses when it is not connected, its queue is full or the payload is too
  // large; the message is not kept for a retry.
  if (!c->send(msg)) HostLog::warn("message " + std::to_string(msg.command()) + " not sent: connection refused it");
}

void HostRequests::useItem(int type, int where, int index, int templateId) {
  HostCharacter* me = HostCharacter::me();
  // Without a character the request still goes out.
  if (me && me->state == HostCharacter::STATE_DEAD) return;
  request(HostCmd::ITEM_USE, [&](HostWriter& w) {
    w.writeByte(type);
    w.writeByte(where);
    w.writeByte(index);
    // Index 5 makes a payload of 3 bytes; index -1 makes one of 5, ending in the template id.
    if (index == -1) w.writeShort(templateId);
  });
}

void HostRequests::requestChangeMap() {
  request(HostCmd::CHANGE_MAP, [](HostWriter&) {});
}
void HostRequests::getMapOffline() {
  request(HostCmd::MAP_OFFLINE, [](HostWriter&) {});
}
void HostRequests::finishLoadMap() {
  request(HostCmd::FINISH_LOAD_MAP, [](HostWriter&) {});
}
void HostRequests::transportNow() {
  request(HostCmd::TRANSPORT, [](HostWriter&) {});
}

void HostRequests::magicTree(int action) {
  request(HostCmd::MAGIC_TREE, [&](HostWriter& w) { w.writeByte(action); });
}

void HostRequests::requestChangeZone(int zone, int) {
  request(HostCmd::CHANGE_ZONE, [&](HostWriter& w) { w.writeByte(zone); });
}

void HostRequests::charMove() {
  HostCharacter* me = HostCharacter::me();
  request(HostCmd::CHAR_MOVE, [&](HostWriter& w) {
    // Without a character the position 0, 0 is sent.
    w.writeShort(me ? me->x : 0);
    w.writeShort(me ? me->y : 0);
  });
}

void HostRequests::pickItem(int itemMapID) {
  request(HostCmd::PICK_ITEM, [&](HostWriter& w) { w.writeShort(itemMapID); });
}

void HostRequests::requestMapSelect(int index) {
  request(HostCmd::MAP_SELECT, [&](HostWriter& w) { w.writeByte(index); });
}

void HostRequests::captchaAnswer(const std::string& answer) {
  request(HostCmd::CAPTCHA_ANSWER, [&](HostWriter& w) { w.writeUTF(answer); });
}

void HostRequests::attack(int skillTemplateId, int targetKind, int targetId) {
  HostCharacter* me = HostCharacter::me();
  if (me && me->isDead()) return;
  request(HostCmd::ATTACK, [&](HostWriter& w) {
    w.writeByte(skillTemplateId);
    w.writeByte(targetKind);
    w.writeInt(targetId);
  });
}
