// Fuzz target: the dev server's decoding of every client request, a stream of them from one logged-in
// character with time passing between them. Only HostReadError may leave the world (the session
// catches nothing else); the character stays valid, also through the combat steps between requests;
// every answer fits a frame, and the welfare, news and transport answers decode whole in the client's
// own decoders.
// Input: records of a selector byte, a u16 length and the payload. Selector low 5 bits pick the
// request code from FuzzCodes::kServerRequests (31: the code in the first payload byte; -120 is the dev control's
// words); the high 3 bits advance the clock by 3 s each.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCodes.h"
#include "fuzz/ServerFuzzSupport.h"

using namespace ServerFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzQuiet(), true);
  (void)quiet;
  using FuzzCodes::kAnyCode;
  const auto& kCodes = FuzzCodes::kServerRequests;
  int64_t now = 1'700'000'000'000;
  ServerWorld world(content(), [&now] { return now; });
  const std::string account = content().accounts.front().name;
  auto entry = world.enter(account);
  FUZZ_CHECK(entry.has_value(), "the first account enters");
  const int charId = entry->charId;
  for (const auto& out : entry->reply.self) checkAnswer(out);

  FuzzInput in(data, size);
  int records = 0;
  while (!in.empty() && records++ < 64) {
    const int selector = in.u8();
    auto body = in.take(static_cast<size_t>(in.u16()));
    const int pick = selector & 31;
    int8_t cmd = kCodes[static_cast<size_t>(pick) % std::size(kCodes)];
    if (pick == kAnyCode && !body.empty()) {
      cmd = static_cast<int8_t>(body[0]);
      body = body.subspan(1);
    }
    now += int64_t{selector >> 5} * 3000;
    // The server's combat step runs as time passes: monsters hit, stand again, drops change hands.
    for (const auto& [other, out] : world.step().others) checkAnswer(out);
    checkCharacter(world, charId);
    HostReader reader(body);
    if (cmd == -120) {
      // The dev control's words: a text command parsed by the world (the session lets only a loopback
      // peer of a server started for it get here).
      std::string words;
      try {
        words = reader.readUTF();
      } catch (const HostReadError&) {
        continue;
      }
      auto result = world.control(charId, words);
      FUZZ_CHECK(result.ok || result.out.self.empty(), "a refused control sends nothing");
      // "inject" hands over any bytes on purpose; everything else the control makes is read whole.
      if (words.rfind("inject", 0) != 0)
        for (const auto& out : result.out.self) checkAnswer(out);
      checkCharacter(world, charId);
      continue;
    }
    ServerReply reply;
    try {
      reply = world.handle(charId, cmd, reader);
    } catch (const HostReadError&) {
      checkCharacter(world, charId);
      continue;
    }
    for (const auto& out : reply.self) checkAnswer(out);
    for (const auto& [other, out] : reply.others) checkAnswer(out);
    if (reply.retryAfterMs > 0) {
      // The session runs the same request again once the wait is over, with an empty payload.
      FUZZ_CHECK(reply.retryAfterMs < 3'600'000, "a retry within the hour");
      now += reply.retryAfterMs;
      HostReader empty;
      for (const auto& out : world.handle(charId, cmd, empty).self) checkAnswer(out);
    }
    checkCharacter(world, charId);
  }
  // What was played through saves and loads back.
  auto state = world.saveState();
  ServerWorld again(content(), [&now] { return now; });
  std::string error;
  FUZZ_CHECK(again.loadState(state, error), "a saved state loads");
  FUZZ_CHECK(again.saveState() == state, "and saves the same");
  return 0;
}
