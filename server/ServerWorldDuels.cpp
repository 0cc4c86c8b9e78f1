// Duels: two players who agreed (a challenge accepted), or a player and a server player that takes
// challenges, attack each other with the skills' rules until one is at 1 HP. Nobody dies of a duel;
// leaving the map or the server, or dying to a monster, loses it.
#include <algorithm>

#include "host/util/HostLog.h"
#include "server/CombatMessages.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

enum DuelState : int8_t { kStarted = 0, kEnded = 1 };

// Puts a message in self for the character whose request is being served and in others for anyone
// else. stepDuels serves no request and passes 0 as selfId, an id it takes to be nobody's.
void tell(ServerReply& rep, int selfId, int to, ServerOut msg) {
  if (to == selfId)
    rep.self.push_back(std::move(msg));
  else
    rep.others.emplace_back(to, std::move(msg));
}

}  // namespace

// The pointer goes into content_.bots, which crowd() grows, so it must not be kept beyond the
// current call.
const ServerBot* ServerWorld::botById(int charId) const {
  for (const ServerBot& b : content_.bots)
    if (b.charId == charId) return &b;
  return nullptr;
}

// A duel is stored under both fighters' ids, so one lookup by id is enough for either side.
bool ServerWorld::busy(int id) const { return duels_.count(id) != 0 || tradeOf_.count(id) != 0; }

// Gives characters and server players one common view, so the duel rules need not tell them apart.
// It is a copy: changing it changes nobody's HP.
ServerWorld::Fighter ServerWorld::fighter(int id) const {
  Fighter f;
  if (auto it = byId_.find(id); it != byId_.end()) {
    const ServerCharacter& c = *it->second;
    f.online = online_.count(id) != 0;
    f.map = c.map, f.zone = c.zone, f.x = c.x, f.y = c.y, f.hp = c.hp, f.hpMax = c.hpMax, f.name = c.name;
  } else if (const ServerBot* b = botById(id)) {
    const Place p = botPlace(*b, clock_());
    // A server player has an entry here only once a duel has set it; without one it counts as
    // being at full HP.
    auto hp = botHp_.find(id);
    f.online = true;
    f.map = p.map, f.zone = p.zone, f.x = p.x, f.y = p.y, f.name = b->name;
    f.hp = hp != botHp_.end() ? hp->second : b->hpMax, f.hpMax = b->hpMax;
  }
  return f;
}

// Returns the text for the first rule that fails, or null when the duel may start. startDuel
// checks none of this itself.
const char* ServerWorld::duelRefusal(int a, int b) const {
  const Fighter fa = fighter(a), fb = fighter(b);
  if (!fb.online) return ServerTexts::PLAYER_GONE;
  if (fa.map != fb.map || fa.zone != fb.zone) return ServerTexts::PLAYER_ELSEWHERE;
  if (busy(a)) return ServerTexts::SELF_BUSY;
  if (busy(b)) return ServerTexts::PLAYER_BUSY;
  if (fa.hp <= 0) return ServerTexts::DEAD;
  if (fb.hp <= 0) return ServerTexts::PLAYER_DOWN;
  return nullptr;
}

// Writes two mirrored entries, each naming the other fighter, and endDuel removes both together.
void ServerWorld::startDuel(int a, int b, ServerReply& rep, int selfId) {
  const int64_t now = clock_();
  for (auto [me, other] : {std::pair{a, b}, std::pair{b, a}}) {
    Duel d;
    d.opponent = other;
    if (const ServerBot* bot = botById(me)) {
      botHp_[me] = bot->hpMax;
      // The first blow comes one full interval after the start: at 5000 with an interval of 1000,
      // it is due at 6000.
      d.nextHitMs = now + (bot->duel ? bot->duel->intervalMs : 0);
    }
    duels_[me] = d;
    if (byId_.count(me)) tell(rep, selfId, me, CombatMessages::duelState(kStarted, other, fighter(other).name, -1));
  }
  HostLog::info("duel of " + std::to_string(a) + " and " + std::to_string(b) + " started");
}

// Does nothing when the loser has no duel, so a second call for the same duel is harmless.
void ServerWorld::endDuel(int loser, ServerReply& rep, int selfId) {
  auto it = duels_.find(loser);
  if (it == duels_.end()) return;
  // Copied before the erase, which destroys the entry it is read from.
  const int winner = it->second.opponent;
  duels_.erase(it);
  duels_.erase(winner);
  for (auto [me, other] : {std::pair{loser, winner}, std::pair{winner, loser}}) {
    if (byId_.count(me) && online_.count(me))
      tell(rep, selfId, me, CombatMessages::duelState(kEnded, other, fighter(other).name, winner));
  }
  // A server player stands up whole again, for everyone who watched.
  for (int id : {loser, winner}) {
    const ServerBot* b = botById(id);
    // Erasing the entry is what restores full HP, and its result also skips a server player that
    // had none.
    if (!b || !botHp_.erase(id)) continue;
    const Place at = botPlace(*b, clock_());
    ServerPresence p;
    p.charId = b->charId, p.name = b->name, p.race = b->race, p.level = b->level;
    p.x = at.x, p.y = at.y, p.hp = b->hpMax, p.hpMax = b->hpMax, p.clan = b->clan;
    const ServerOut whole = PresenceMessages::enter(p);
    for (int to : othersIn(b->map, b->zone, 0)) tell(rep, selfId, to, whole);
  }
  HostLog::info("duel of " + std::to_string(loser) + " and " + std::to_string(winner) + " won by " +
                std::to_string(winner));
}

// id is tested first, so when both fighters are down it is id who loses.
void ServerWorld::checkDuel(int id, ServerReply& rep, int selfId) {
  auto it = duels_.find(id);
  if (it == duels_.end()) return;
  const Fighter me = fighter(id), other = fighter(it->second.opponent);
  if (!me.online || me.hp <= 0 || me.map != other.map || me.zone != other.zone)
    endDuel(id, rep, selfId);
  else if (!other.online || other.hp <= 0)
    endDuel(it->second.opponent, rep, selfId);
}

// With 5 HP left, a hit of 20 deals 4, leaves 1 and ends the duel. Negative damage deals 0.
void ServerWorld::duelHit(int attacker, int target, int damage, int skillId, ServerReply& rep, int selfId) {
  int* hp = nullptr;
  int hpMax = 1, map = -1, zone = -1;
  if (auto it = byId_.find(target); it != byId_.end()) {
    ServerCharacter& c = *it->second;
    hp = &c.hp, hpMax = c.hpMax, map = c.map, zone = c.zone;
  } else if (const ServerBot* b = botById(target)) {
    // Relies on startDuel having filled the entry: the lookup would otherwise create one with 0
    // HP.
    hp = &botHp_[target], hpMax = b->hpMax, map = b->map, zone = b->zone;
  }
  if (!hp) return;
  // A duel never takes the last point: the loser stands at 1 HP.
  const int dealt = std::clamp(damage, 0, std::max(0, *hp - 1));
  *hp -= dealt;
  const ServerOut hurt = CombatMessages::playerHurt(target, *hp, hpMax, dealt, attacker, skillId);
  for (int to : othersIn(map, zone, 0)) tell(rep, selfId, to, hurt);
  if (auto it = byId_.find(target); it != byId_.end()) {
    tell(rep, selfId, target, ServerMessages::charStats(*it->second));
    dirty_ = true;
  }
  // Must stay last: for a server player endDuel erases the entry that hp points to, so hp cannot
  // be read afterwards.
  if (*hp <= 1) endDuel(target, rep, selfId);
}

ServerReply ServerWorld::duelAttack(ServerCharacter& c, HostReader& r) {
  const int skillId = r.readByte();
  // Read and dropped so that the next read starts at the target's id.
  r.readByte();  // the kind: a player
  const int targetId = r.readInt();
  auto refuseWith = [&](const char* text) {
    return refuse(c, "attack with skill " + std::to_string(skillId) + " on player " + std::to_string(targetId), text);
  };
  const ServerSkill* skill = combat_.knownSkill(c, skillId);
  if (!skill) return refuseWith(ServerTexts::NO_SKILL);
  auto d = duels_.find(c.charId);
  // Only the current opponent can be hit, so naming any other player is refused before the skill
  // is used.
  if (d == duels_.end() || d->second.opponent != targetId) return refuseWith(ServerTexts::NOT_OPPONENT);
  const Fighter target = fighter(targetId);
  const int64_t now = clock_();
  if (const char* why = combat_.skillRefusal(c, *skill, target.x, target.y, now)) return refuseWith(why);
  combat_.useSkill(c, *skill, now);
  dirty_ = true;
  ServerReply rep;
  if (skill->mpCost > 0) rep.self.push_back(ServerMessages::charStats(c));
  duelHit(c.charId, targetId, skill->damage, skillId, rep, c.charId);
  return rep;
}

// Both passes collect ids first and act afterwards, because ending a duel erases from duels_ and
// would break a loop running over it.
void ServerWorld::stepDuels(int64_t nowMs, ServerReply& rep) {
  // Deaths by monsters, the dev control's kill, a session gone: those duels are over.
  duelScratch_.clear();
  for (const auto& [id, d] : duels_)
    if (byId_.count(id)) duelScratch_.push_back(id);
  // When both fighters are characters, the second id may find the duel already ended; checkDuel
  // then returns at once.
  for (int id : duelScratch_) checkDuel(id, rep, 0);
  // Server players fight back: each whose blow is due hits an opponent within its reach.
  duelScratch_.clear();
  for (auto& [id, d] : duels_) {
    const ServerBot* b = botById(id);
    if (!b || !b->duel || nowMs < d.nextHitMs) continue;
    const Fighter me = fighter(id), other = fighter(d.opponent);
    // The reach is a square, not a circle: with a range of 50, a target 50 px off on both axes is
    // hit. Out of reach, the due time stays, so the blow falls on the first step that finds the
    // opponent near.
    if (std::abs(me.x - other.x) > b->duel->range || std::abs(me.y - other.y) > b->duel->range) continue;
    // Counted from this step, not from the due time, so missed blows do not pile up: due at 6000
    // but struck at 6040 with an interval of 1000, the next is due at 7040.
    d.nextHitMs = nowMs + b->duel->intervalMs;
    duelScratch_.push_back(id);
  }
  for (int id : duelScratch_) {
    // Looked up again because an earlier blow in this loop may have ended a duel.
    auto d = duels_.find(id);
    const ServerBot* b = botById(id);
    if (d != duels_.end() && b && b->duel) duelHit(id, d->second.opponent, b->duel->damage, -1, rep, 0);
  }
}
