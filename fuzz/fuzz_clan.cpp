// Fuzz target: the clan messages (-51) through the dispatcher onto a board that already holds
// entries, then frames of the panel's clan page.
// Input: a control byte (bit 0 own role 0, bits 1-4 entries already on the board, bits 5-7 frames),
// the panel row width (60 + byte), then the payload.
#include <cstdint>
#include <set>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "host/draw/HostGraphics.h"
#include "host/draw/RecordingBackend.h"
#include "host/game/HostClan.h"
#include "host/net/HostDispatcher.h"
#include "host/text/HostText.h"
#include "host/ui/HostPanel.h"
#include "resources/mResources.h"
#include "screens/ClanPanelPage.h"
#include "screens/ScreenDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = [] {
    mResources::loadLanguague(0);
    ScreenDecoders::registerHandlers();
    ClanPanelPage::install(fuzzPanel());
    return true;
  }();
  (void)registered;
  host.reset();
  FuzzInput in(data, size);
  const int control = in.u8();
  fuzzPanel().scrollWidth = 60 + in.u8();
  auto payload = in.rest();

  HostClan::role = (control & 1) ? HostClan::kLeader : HostClan::kNoRole;
  ClanMessage::vMessage.removeAllElements();
  ClanPanelPage::scroll.offset = 0;
  // A board from before: ids 1.., every third a fully served bean request that the next add prunes.
  const int before = (control >> 1) & 15;
  for (int i = 0; i < before; ++i) {
    auto cm = std::make_shared<ClanMessage>();
    cm->id = i + 1;
    cm->type = (i % 3 == 2) ? ClanMessage::TYPE_BEANS : ClanMessage::TYPE_CHAT;
    if (cm->type == ClanMessage::TYPE_BEANS) cm->recieve = cm->maxCap = 5;
    cm->playerName = "m" + std::to_string(i);
    cm->chat = {"xin chào"};
    ClanMessage::vMessage.addElement(std::move(cm));
  }
  std::vector<ClanMessagePtr> old;
  for (int i = 0; i < ClanMessage::vMessage.size(); ++i) old.push_back(ClanMessage::vMessage[i]);

  HostMessage msg(ScreenDecoders::CMD_CLAN_MESSAGE, std::vector<uint8_t>(payload.begin(), payload.end()));
  // A second, independent decode tells whether the message was whole.
  bool whole = true;
  try {
    HostMessage probe(msg.command(), msg.payload());
    ScreenDecoders::onClanMessage(probe);
  } catch (const std::exception&) {
    whole = false;
  }
  // The probe changed the board; start again from the board of before.
  ClanMessage::vMessage.removeAllElements();
  for (auto& cm : old) ClanMessage::vMessage.addElement(cm);
  HostDispatcher::dispatch(msg);

  auto& board = ClanMessage::vMessage;
  FUZZ_CHECK(board.size() <= ClanMessage::kMaxMessages, "the board holds at most 20 entries");
  std::set<int> ids;
  for (int i = 0; i < board.size(); ++i) {
    FUZZ_CHECK(board[i] != nullptr, "no empty entry");
    FUZZ_CHECK(ids.insert(board[i]->id).second, "ids are unique on the board");
    FUZZ_CHECK(HostText::isValidUtf8(board[i]->playerName), "names are valid UTF-8");
    for (const auto& line : board[i]->chat) FUZZ_CHECK(HostText::isValidUtf8(line), "chat lines are valid UTF-8");
  }
  if (!whole) {
    FUZZ_CHECK(board.size() == static_cast<int>(old.size()), "a broken message leaves the board as it was");
    for (int i = 0; i < board.size(); ++i) FUZZ_CHECK(board[i] == old[static_cast<size_t>(i)], "same entries");
  }
  RecordingBackend backend;
  HostGraphics g(backend);
  for (int i = 0; i < board.size(); ++i) {
    board[i]->update();
    board[i]->paint(g, 0, i * 30);
  }
  fuzzPanel().setPage(ClanPanelPage::kPage);
  fuzzPanel().show();
  host.frames((control >> 5) & 7);
  return 0;
}
