// The player's clan and the clan requests.
#include "host/game/HostClan.h"

#include "host/input/HostCanvas.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostPanel.h"

namespace {

// Keeps the player's clan name and role from the server's message and sends the clan requests. The
// requests share one command: request writes the action byte first, then the caller appends that
// action's fields in order and passes the message to HostRequests.
enum Action : int8_t { kChat = 0, kGiveBean = 1, kAnswerJoin = 2 };

HostMessagePtr request(Action a) {
  auto msg = std::make_unique<HostMessage>(HostCmd::CLAN_REQUEST);
  msg->writer().writeByte(a);
  return msg;
}

}  // namespace

void HostClan::registerHandlers() { HostDispatcher::registerHandler(HostCmd::CLAN_INFO, onInfo); }

void HostClan::unregisterHandlers() { HostDispatcher::unregisterHandler(HostCmd::CLAN_INFO); }

void HostClan::onInfo(HostMessage& msg) {
  HostReader& r = msg.reader();
  std::string n = r.readUTF();
  int ro = r.readByte();
  // Assigned only after both reads, so a read that throws leaves the old name and role together.
  name = std::move(n);
  // Roles outside -1..2 become kNoRole: 3 or -2 is stored as -1.
  role = ro < kNoRole || ro > 2 ? kNoRole : ro;
}

void HostClan::reset() {
  name.clear();
  role = kNoRole;
}

void HostClan::sendChat(const std::string& text) {
  if (text.empty()) return;
  auto msg = request(kChat);
  msg->writer().writeUTF(text);
  HostRequests::instance().send(std::move(msg));
}

void HostClan::giveBean(int messageId) {
  auto msg = request(kGiveBean);
  msg->writer().writeInt(messageId);
  HostRequests::instance().send(std::move(msg));
}

void HostClan::answerJoin(int messageId, bool accept) {
  auto msg = request(kAnswerJoin);
  msg->writer().writeInt(messageId);
  msg->writer().writeBoolean(accept);
  HostRequests::instance().send(std::move(msg));
}

void HostClan::openBoard() {
  if (HostPanel* p = HostCanvas::panel) {
    p->setTypeClan();
    p->show();
  }
}
