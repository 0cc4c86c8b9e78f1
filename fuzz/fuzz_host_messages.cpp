// Fuzz target: the host's decoders of the game server's own messages (login refusal, player, money,
// stats, bag, map information, info lines, positions, ground items, VIP chat, magic tree, captcha,
// control answers, the fight, other players, invitations, duels, trades, the tutorial), a stream of
// them dispatched between frames of the game screen. Nothing escapes the dispatcher, a failed map read
// is recovered, and the map and lists stay consistent.
// Input: records of a selector byte (low 5 bits pick the code from FuzzCodes::kHostMessages, 31: the
// code in the first payload byte; the top 2 bits add frames after it), a u16 length and the payload.
#include <cstdint>
#include <vector>

#include "automation/AutoXmap.h"
#include "fuzz/FuzzCodes.h"
#include "fuzz/FuzzSupport.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostTutorial.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = [] {
    HostGameMessages::registerHandlers();
    // A map read that fails is finished locally, as the travel front end does it.
    HostDispatcher::registerFailureHandler(HostCmd::MAP_INFO, [] { AutoXmap::FixBlackScreen(); });
    return true;
  }();
  (void)registered;
  host.reset();
  HostDispatcher::clearPending();
  HostDispatcher::readingPaused = false;

  using FuzzCodes::kAnyCode;
  const auto& kCodes = FuzzCodes::kHostMessages;
  FuzzInput in(data, size);
  int records = 0;
  while (!in.empty() && records++ < 32) {
    const int selector = in.u8();
    auto body = in.take(static_cast<size_t>(in.u16()));
    const int pick = selector & 31;
    int8_t cmd = kCodes[static_cast<size_t>(pick) % std::size(kCodes)];
    if (pick == kAnyCode && !body.empty()) {
      cmd = static_cast<int8_t>(body[0]);
      body = body.subspan(1);
    }
    const size_t sentBefore = fuzzSentCommands().size();
    HostDispatcher::enqueue(std::make_unique<HostMessage>(cmd, std::vector<uint8_t>(body.begin(), body.end())));
    HostDispatcher::dispatchPending();

    FUZZ_CHECK(HostCharacter::me() != nullptr, "the player stays");
    FUZZ_CHECK(
        HostTileMap::tileFlags.size() == static_cast<size_t>(HostTileMap::tmw) * static_cast<size_t>(HostTileMap::tmh),
        "one flag per tile");
    FUZZ_CHECK(HostText::isValidUtf8(HostGameMessages::lastControlReply), "texts are valid UTF-8");
    FUZZ_CHECK(HostText::isValidUtf8(HostTutorial::stepText), "the tutorial's step is valid UTF-8");
    if (cmd == HostCmd::MAP_INFO) {
      auto sent = fuzzSentCommands();
      FUZZ_CHECK(!HostCharacter::isLoadingMap, "a map read, whole or failed, ends the loading");
      FUZZ_CHECK(sent.size() > sentBefore && sent.back() == HostCmd::FINISH_LOAD_MAP,
                 "and tells the server the map is loaded");
    }
    if (cmd == HostCmd::MAP_ITEM_REMOVED && body.size() >= 2) {
      const int id = static_cast<int16_t>((body[0] << 8) | body[1]);
      for (const auto& it : HostGameScreen::itemsOnMap) FUZZ_CHECK(it.itemMapID != id, "a removed item is gone");
    }
    host.frames(1 + (selector >> 6));
  }
  return 0;
}
