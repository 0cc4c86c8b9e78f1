// Invitations into the yes/no popup, and their acceptance.
#include "host/game/HostInvitation.h"

#include <memory>

#include "host/game/HostGameScreen.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"

// The function-local static is built on first use and lasts until the program ends, so the
// listener pointer held by a popup's commands does not dangle.
HostInvitation& HostInvitation::instance() {
  static HostInvitation listener;
  return listener;
}

void HostInvitation::registerHandlers() { HostDispatcher::registerHandler(HostCmd::INVITATION, onInvitation); }

void HostInvitation::onInvitation(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  r.readByte();  // the kind: the text says it
  // Read only to move the reader on to the text; the fields must be taken in wire order.
  r.readInt();
  const std::string text = r.readUTF();
  // The invitation's id rides along as the command's param, which perform() writes into the
  // answer.
  auto yes = std::make_shared<HostCommand>("OK", &instance(), ACT_ACCEPT, id);
  // Declining is letting the time run out: the no command does nothing.
  auto no = std::make_shared<HostCommand>("", &instance(), 0, id);
  HostGameScreen::startYesNoPopup(text, std::move(yes), std::move(no));
}

void HostInvitation::send(int kind, int targetId) {
  auto m = std::make_unique<HostMessage>(HostCmd::INVITE_SEND);
  m->writer().writeByte(static_cast<int8_t>(kind));
  m->writer().writeInt(targetId);
  HostRequests::instance().send(std::move(m));
}

void HostInvitation::perform(int idAction, int param) {
  // The no command carries action 0, so it ends here and nothing is sent.
  if (idAction != ACT_ACCEPT) return;
  auto m = std::make_unique<HostMessage>(HostCmd::INVITATION_ACCEPT);
  m->writer().writeInt(param);
  HostRequests::instance().send(std::move(m));
}
