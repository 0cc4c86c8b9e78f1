// Fuzz target: the dev server's save file read over the shipped accounts. A refused file changes
// nothing; an accepted one gives characters that enter, play and save back to what was loaded.
// Input: the save file's text.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/ServerFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzQuiet(), true);
  (void)quiet;
  int64_t now = 1'700'000'000'000;
  ServerWorld world(ServerFuzz::content(), [&now] { return now; });
  const nlohmann::json before = world.saveState();
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  std::string error;
  if (!world.loadState(doc, error)) {
    FUZZ_CHECK(!error.empty(), "a refused save says why");
    FUZZ_CHECK(world.saveState() == before, "a refused save changes nothing");
    return 0;
  }
  const nlohmann::json loaded = world.saveState();
  for (const auto& account : world.content().accounts) {
    auto entry = world.enter(account.name);
    FUZZ_CHECK(entry.has_value(), "a loaded account enters");
    for (const auto& out : entry->reply.self) ServerFuzz::checkAnswer(out);
    ServerFuzz::checkCharacter(world, entry->charId);
    for (int8_t cmd : {int8_t{103}, int8_t{-23}, int8_t{-39}}) {
      HostReader empty;
      try {
        for (const auto& out : world.handle(entry->charId, cmd, empty).self) ServerFuzz::checkAnswer(out);
      } catch (const HostReadError&) {
      }
      ServerFuzz::checkCharacter(world, entry->charId);
    }
  }
  ServerWorld again(ServerFuzz::content(), [&now] { return now; });
  FUZZ_CHECK(again.loadState(loaded, error), "what was loaded saves to a loadable state");
  FUZZ_CHECK(again.saveState() == loaded, "and loads back the same");
  return 0;
}
