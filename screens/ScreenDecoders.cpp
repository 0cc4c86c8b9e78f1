// Decoders of the transport start and the clan messages.
#include "screens/ScreenDecoders.h"

#include "host/draw/HostFont.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostClan.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/ui/HostPanel.h"
#include "resources/mResources.h"
#include "screens/TransportScr.h"

// Turns two server messages into screen state: one starts the transport screen, the other builds
// clan messages and hands them to the clan board. Registration ties each command code to its
// decoder. Single clan messages and histories both go through readClanMessage, which takes the
// fields strictly in wire order, so a moved or dropped read shifts everything after it.
void ScreenDecoders::registerHandlers() {
  HostDispatcher::registerHandler(CMD_TRANSPORT, onTransport);
  HostDispatcher::registerHandler(CMD_CLAN_MESSAGE, onClanMessage);
}

void ScreenDecoders::onTransport(HostMessage& msg) {
  HostReader& r = msg.reader();
  int16_t maxTime = r.readShort();
  int8_t type = r.readByte();
  HostCanvas::endPleaseWait();  // the map change that led here
  TransportScr::gI().start(maxTime, type);
}

ClanMessagePtr ScreenDecoders::readClanMessage(HostReader& r, bool& upToTop) {
  auto cm = std::make_shared<ClanMessage>();
  upToTop = false;
  cm->type = r.readByte();
  cm->id = r.readInt();
  cm->playerId = r.readInt();
  cm->playerName = r.readUTF();
  cm->role = r.readByte();
  // Widened to 64 bits before the addition: 1,500,000,000 on the wire becomes 2,500,000,000, more
  // than a 32-bit int holds.
  cm->time = static_cast<int64_t>(r.readInt()) + 1'000'000'000;
  const HostCharacter* me = HostCharacter::me();
  switch (cm->type) {
    case ClanMessage::TYPE_CHAT: {
      std::string text = r.readUTF();
      int panelWidth = HostCanvas::panel ? HostCanvas::panel->scrollWidth : 200;
      // With the fallback width of 200, text over 140 px goes through the splitter with a limit of
      // 190 px; 140 px or less stays one line.
      if (HostFont::regular.widthOf(text) > panelWidth - 60)
        cm->chat = HostFont::regular.splitToLines(text, panelWidth - 10);
      else
        cm->chat = {text};
      cm->color = r.readByte();
      break;
    }
    case ClanMessage::TYPE_BEANS:
      cm->recieve = r.readByte();
      cm->maxCap = r.readByte();
      upToTop = r.readByte() == 1;
      // Donating is offered while the request is below its cap (3 of 5, not 5 of 5) and is not the
      // player's own.
      if ((!me || cm->playerId != me->charId) && cm->recieve < cm->maxCap) cm->option = {mResources::donate};
      break;
    case ClanMessage::TYPE_JOIN:
      // The order matters: the handler set in ScreenHooks reads position 1 as acceptance.
      if (HostClan::role == HostClan::kLeader) cm->option = {mResources::CANCEL, mResources::receive};
      break;
    default:
      break;
  }
  return cm;
}

void ScreenDecoders::onClanMessage(HostMessage& msg) {
  HostReader& r = msg.reader();
  int8_t kind = r.readByte();
  bool upToTop = false;
  if (kind == CLAN_ONE) {
    ClanMessagePtr cm = readClanMessage(r, upToTop);
    ClanMessage::addMessage(std::move(cm), 0, upToTop);
    return;
  }
  if (kind != CLAN_HISTORY) throw HostReadError("clan message: unknown kind " + std::to_string(kind));
  int16_t count = r.readShort();
  // Checked before the cast to size_t below, which would turn -1 into a huge count.
  if (count < 0) throw HostReadError("clan message: negative history count");
  // Type, id, player id, empty name, role, time: the least a message takes.
  r.requireRecords(static_cast<size_t>(count), 1 + 4 + 4 + 2 + 1 + 4, "clan history");
  // Read the whole history first: a truncated message must not leave half of it on the board.
  std::vector<std::pair<ClanMessagePtr, bool>> history;
  history.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ClanMessagePtr cm = readClanMessage(r, upToTop);
    // The flag is stored with its message because readClanMessage overwrites upToTop on each call.
    history.emplace_back(std::move(cm), upToTop);
  }
  for (auto& [cm, top] : history) ClanMessage::addMessage(std::move(cm), -1, top);
}
