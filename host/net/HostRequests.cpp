// The client's requests to the game server.
#include "host/net/HostRequests.h"

#include <string>

#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/net/HostSession.h"
#include "host/util/HostLog.h"

namespace {

HostMessagePtr make(int8_t cmd) { return std::make_unique<HostMessage>(cmd); }

}  // namespace

HostRequests& HostRequests::instance() {
  static HostRequests requests;
  return requests;
}

void HostRequests::sendFeatureMessage(HostMessagePtr msg) {
  if (!msg) return;
  if (auto& seen = HostHooks::table().requestSent) seen(*msg);
  HostConnection* c = HostSession::connection;
  if (!c) {
    HostLog::warn("message " + std::to_string(msg->command()) + " not sent: no connection");
    return;
  }
  if (!c->send(*msg)) HostLog::warn("message " + std::to_string(msg->command()) + " not sent: connection refused it");
  // msg is released here whatever happened.
}

void HostRequests::useItem(int type, int where, int index, int templateId) {
  HostCharacter* me = HostCharacter::me();
  if (me && me->state == HostCharacter::STATE_DEAD) return;
  auto m = make(HostCmd::ITEM_USE);
  m->writer().writeByte(type);
  m->writer().writeByte(where);
  m->writer().writeByte(index);
  if (index == -1) m->writer().writeShort(templateId);
  send(std::move(m));
}

void HostRequests::requestChangeMap() { send(make(HostCmd::CHANGE_MAP)); }
void HostRequests::getMapOffline() { send(make(HostCmd::MAP_OFFLINE)); }
void HostRequests::finishLoadMap() { send(make(HostCmd::FINISH_LOAD_MAP)); }
void HostRequests::transportNow() { send(make(HostCmd::TRANSPORT)); }

void HostRequests::magicTree(int action) {
  auto m = make(HostCmd::MAGIC_TREE);
  m->writer().writeByte(action);
  send(std::move(m));
}

void HostRequests::requestChangeZone(int zone, int) {
  auto m = make(HostCmd::CHANGE_ZONE);
  m->writer().writeByte(zone);
  send(std::move(m));
}

void HostRequests::charMove() {
  HostCharacter* me = HostCharacter::me();
  auto m = make(HostCmd::CHAR_MOVE);
  m->writer().writeShort(me ? me->x : 0);
  m->writer().writeShort(me ? me->y : 0);
  send(std::move(m));
}

void HostRequests::pickItem(int itemMapID) {
  auto m = make(HostCmd::PICK_ITEM);
  m->writer().writeShort(itemMapID);
  send(std::move(m));
}

void HostRequests::requestMapSelect(int index) {
  auto m = make(HostCmd::MAP_SELECT);
  m->writer().writeByte(index);
  send(std::move(m));
}

void HostRequests::captchaAnswer(const std::string& answer) {
  auto m = make(HostCmd::CAPTCHA_ANSWER);
  m->writer().writeUTF(answer);
  send(std::move(m));
}

void HostRequests::attack(int skillTemplateId, int targetKind, int targetId) {
  HostCharacter* me = HostCharacter::me();
  if (me && me->isDead()) return;
  auto m = make(HostCmd::ATTACK);
  m->writer().writeByte(skillTemplateId);
  m->writer().writeByte(targetKind);
  m->writer().writeInt(targetId);
  send(std::move(m));
}
