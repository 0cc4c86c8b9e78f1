// ServerWorld: who is where. Every character on a map and zone is told of the others there: they
// enter (with what they show of themselves), move, speak and leave. The server's own players walk
// their routes and say their lines on the world's step.
#include <algorithm>
#include <cmath>

#include "host/text/HostText.h"
#include "server/ServerWorld.h"

namespace {
constexpr int kMaxSayUnits = 100;  // UTF-16 units of a line said on the map; longer is cut
constexpr int kBotMoveTellPx = 8;  // a server player's walk is told in steps of at least this
}  // namespace

ServerPresence ServerWorld::presenceOf(const ServerCharacter& c) const {
  ServerPresence p;
  p.charId = c.charId, p.name = c.name, p.race = c.race, p.level = c.level;
  p.x = c.x, p.y = c.y, p.hp = c.hp, p.hpMax = c.hpMax;
  return p;
}

void ServerWorld::announceArrival(const ServerCharacter& c, ServerReply& rep) const {
  const ServerOut me = PresenceMessages::enter(presenceOf(c));
  for (int other : othersIn(c.map, c.zone, c.charId)) {
    rep.others.emplace_back(other, me);
    rep.self.push_back(PresenceMessages::enter(presenceOf(*byId_.at(other))));
  }
  const int64_t now = clock_();
  for (const ServerBot& b : content_.bots) {
    if (b.map != c.map || b.zone != c.zone) continue;
    const Place at = botPlace(b, now);
    ServerPresence p;
    p.charId = b.charId, p.name = b.name, p.race = b.race, p.level = b.level;
    auto duelHp = botHp_.find(b.charId);
    p.x = at.x, p.y = at.y, p.hp = duelHp != botHp_.end() ? duelHp->second : b.hpMax, p.hpMax = b.hpMax;
    p.clan = b.clan;
    rep.self.push_back(PresenceMessages::enter(p));
  }
}

void ServerWorld::announce(const ServerCharacter& c, const Place& before, ServerReply& rep) const {
  const Place now = placeOf(c);
  if (!now.sameMap(before)) {
    for (int other : othersIn(before.map, before.zone, c.charId))
      rep.others.emplace_back(other, PresenceMessages::leave(c.charId));
    announceArrival(c, rep);
  } else if (now.x != before.x || now.y != before.y) {
    const ServerOut step = PresenceMessages::move(c.charId, c.x, c.y);
    for (int other : othersIn(c.map, c.zone, c.charId)) rep.others.emplace_back(other, step);
  }
}

ServerReply ServerWorld::say(ServerCharacter& c, HostReader& r) {
  // One line of valid text: a control character would break the others' speech bubbles.
  std::string text = HostText::sanitizeUtf8(r.readUTF());
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
  text = HostText::trim(HostText::utf16Prefix(text, kMaxSayUnits));
  ServerReply rep;
  if (text.empty()) return rep;
  const ServerOut line = PresenceMessages::chat(c.charId, text);
  for (int other : othersIn(c.map, c.zone, c.charId)) rep.others.emplace_back(other, line);
  tutorialDeed(c, TutorialDeed::Said, rep);
  return rep;
}

// Where a server player stands at nowMs: its route walked at its speed to the last point and back.
ServerWorld::Place ServerWorld::botPlace(const ServerBot& b, int64_t nowMs) const {
  Place p{b.map, b.zone, b.route.front().first, b.route.front().second};
  double length = 0;
  for (size_t i = 1; i < b.route.size(); ++i)
    length += std::hypot(b.route[i].first - b.route[i - 1].first, b.route[i].second - b.route[i - 1].second);
  if (length <= 0) return p;
  double walked =
      std::fmod(static_cast<double>(std::max<int64_t>(0, nowMs - botsStartMs_)) * b.speedPx / 1000.0, 2 * length);
  if (walked > length) walked = 2 * length - walked;  // on the way back
  for (size_t i = 1; i < b.route.size(); ++i) {
    const auto [x0, y0] = b.route[i - 1];
    const auto [x1, y1] = b.route[i];
    const double seg = std::hypot(x1 - x0, y1 - y0);
    if (walked <= seg || i + 1 == b.route.size()) {
      const double t = seg > 0 ? std::min(1.0, walked / seg) : 0;
      p.x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      p.y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      return p;
    }
    walked -= seg;
  }
  return p;
}

void ServerWorld::stepBots(int64_t nowMs, ServerReply& rep) {
  for (const ServerBot& b : content_.bots) {
    BotState& st = bots_[b.charId];
    const Place p = botPlace(b, nowMs);
    const bool moved = std::abs(p.x - st.at.x) >= kBotMoveTellPx || std::abs(p.y - st.at.y) >= kBotMoveTellPx;
    const bool talks = !b.chat.empty() && nowMs >= st.nextChatMs;
    if (!moved && !talks) continue;
    std::vector<int> near = othersIn(b.map, b.zone, 0);
    if (moved) {
      st.at = p;
      const ServerOut step = PresenceMessages::move(b.charId, p.x, p.y);
      for (int id : near) rep.others.emplace_back(id, step);
    }
    if (talks) {
      const ServerOut line = PresenceMessages::chat(b.charId, b.chat[st.nextLine % b.chat.size()]);
      for (int id : near) rep.others.emplace_back(id, line);
      ++st.nextLine;
      st.nextChatMs = nowMs + int64_t{b.chatSeconds} * 1000;
    }
  }
}
