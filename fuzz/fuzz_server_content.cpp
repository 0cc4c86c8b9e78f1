// Fuzz target: the dev server's content loader with one of its files replaced by the input and the
// others as shipped. Loaded content must hold together: every account enters, and its first requests
// (welfare, news, map changes, a move) answer without anything but HostReadError leaving the world.
// Input: a file selector byte, then the file's text.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/ServerFuzzSupport.h"
#include "server/ServerContent.h"

namespace {

constexpr auto& kFiles = ServerContent::kFiles;

const std::map<std::string, std::string>& shipped() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> f;
    for (const char* name : kFiles) {
      std::string path = std::string(TORVANE_SOURCE_DIR) + "/server/content/" + name;
      FILE* in = std::fopen(path.c_str(), "rb");
      FUZZ_CHECK(in != nullptr, "the shipped content is there");
      std::string text;
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
      std::fclose(in);
      f[name] = std::move(text);
    }
    return f;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzQuiet(), true);
  (void)quiet;
  FuzzInput in(data, size);
  const int selector = in.u8();
  auto files = shipped();
  const size_t which = static_cast<size_t>(selector) % std::size(kFiles);
  if (selector >= 0xF0)
    files.erase(kFiles[which]);  // a missing file
  else
    files[kFiles[which]] = std::string(in.text(in.rest()));

  std::string error;
  auto content = ServerContent::fromTexts(files, error);
  if (!content) {
    FUZZ_CHECK(!error.empty(), "a refused content says why");
    return 0;
  }
  FUZZ_CHECK(!content->maps.empty(), "loaded content has a map to stand on");
  int64_t now = 1'700'000'000'000;
  ServerWorld world(*content, [&now] { return now; });
  for (const auto& account : content->accounts) {
    auto entry = world.enter(account.name);
    FUZZ_CHECK(entry.has_value(), "every account enters");
    for (const auto& out : entry->reply.self) ServerFuzz::checkAnswer(out);
    ServerFuzz::checkCharacter(world, entry->charId);
    for (int8_t cmd : {int8_t{103}, int8_t{104}, int8_t{-23}, int8_t{-33}, int8_t{-39}, int8_t{-105}}) {
      HostReader empty;
      ServerReply reply;
      try {
        reply = world.handle(entry->charId, cmd, empty);
      } catch (const HostReadError&) {
        continue;
      }
      for (const auto& out : reply.self) ServerFuzz::checkAnswer(out);
      ServerFuzz::checkCharacter(world, entry->charId);
    }
    // A captcha set, then answered wrong and with the first picture's answer.
    auto set = world.control(entry->charId, "captcha 0");
    FUZZ_CHECK(set.ok == !content->captchas.empty(), "a captcha is set when the content has one");
    for (const auto& out : set.out.self) ServerFuzz::checkAnswer(out);
    const std::string first = content->captchas.empty() ? std::string("1") : content->captchas.front().answer;
    for (const std::string& answer : {std::string("0"), first}) {
      Bytes b;
      b.str(answer);
      HostReader r(b.data);
      for (const auto& out : world.handle(entry->charId, HostCmd::CAPTCHA_ANSWER, r).self) ServerFuzz::checkAnswer(out);
    }
    // Claim every milestone once: the claim rules read the whole welfare content.
    for (int g = 0; g < content->milestoneCount() && g < 64; ++g) {
      Bytes b;
      b.s32(g);
      HostReader r(b.data);
      for (const auto& out : world.handle(entry->charId, 105, r).self) ServerFuzz::checkAnswer(out);
      ServerFuzz::checkCharacter(world, entry->charId);
    }
  }
  return 0;
}
