// Captchas: the server sets one for a character (every so many kills, or the dev control), keeps its answer, and
// checks what the character types: right ends it, wrong sets a new one with another picture. Neither
// the answer nor the picture, which gives it away, goes to the log.
#include <algorithm>

#include "host/util/HostLog.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// What a client may send as an answer: printable ASCII without blanks, the keys it has to type with.
bool readable(const std::string& answer) {
  return !answer.empty() && answer.size() <= ServerWorld::kCaptchaAnswerBytes &&
         std::all_of(answer.begin(), answer.end(), [](char ch) { return ch > ' ' && ch < 0x7F; });
}

}  // namespace

ServerOut ServerWorld::setCaptcha(int charId) {
  const size_t n = content_.captchas.size();
  auto open = captchas_.find(charId);
  // Another picture than the open one, so that a wrong answer never gets the same question back.
  const bool avoid = open != captchas_.end() && n > 1;
  size_t pick = static_cast<size_t>(mix(captchaDraws_++ ^ static_cast<uint64_t>(clock_())) % (avoid ? n - 1 : n));
  if (avoid && pick >= open->second) ++pick;
  captchas_[charId] = pick;
  return ServerMessages::captcha(0, content_.captchas[pick].picture);
}

void ServerWorld::captchaAfterKill(const ServerCharacter& c, ServerReply& rep) {
  const int every = content_.captchaEveryKills;
  if (every <= 0 || content_.captchas.empty() || captchas_.contains(c.charId)) return;
  int& kills = killsSinceCaptcha_[c.charId];
  if (++kills < every) return;
  kills = 0;
  HostLog::info("character " + std::to_string(c.charId) + ": a captcha after " + std::to_string(every) + " kills");
  rep.self.push_back(setCaptcha(c.charId));
}

std::optional<ServerOut> ServerWorld::openCaptchaFor(int charId) const {
  auto open = captchas_.find(charId);
  if (open == captchas_.end()) return std::nullopt;
  return ServerMessages::captcha(0, content_.captchas[open->second].picture);
}

ServerReply ServerWorld::answerCaptcha(ServerCharacter& c, HostReader& r) {
  const std::string answer = r.readUTF();
  const std::string who = "character " + std::to_string(c.charId);
  auto open = captchas_.find(c.charId);
  if (open == captchas_.end()) {
    // A late answer to a captcha that ended (solved, or ended by the control) asks for nothing.
    HostLog::info(who + ": captcha answer with no captcha open; ignored");
    return {};
  }
  // A bad answer says nothing of the captcha: it stays as it was, and no new picture is drawn for it.
  if (!readable(answer)) return refuse(c, "captcha answer", ServerTexts::BAD_REQUEST);
  ServerReply rep;
  if (answer == content_.captchas[open->second].answer) {
    captchas_.erase(open);
    HostLog::info(who + ": captcha solved");
    rep.self.push_back(ServerMessages::captcha(2, {}));
    return rep;
  }
  HostLog::info(who + ": captcha answered wrong; a new one is set");
  rep.self.push_back(ServerMessages::info(ServerTexts::CAPTCHA_WRONG));
  rep.self.push_back(setCaptcha(c.charId));
  return rep;
}
