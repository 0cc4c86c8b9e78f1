// The dev server's fights.
//
// [SECTION] Zones and their monsters
// [SECTION] Attacks, kills, drops and experience
// [SECTION] The step: monsters' hits, returns, drops changing hands
// [SECTION] Entry
#include "server/ServerCombat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "server/CombatMessages.h"
#include "server/ServerTexts.h"

namespace {

// Runs the fights between characters and monsters, zone by zone. zoneFor makes a zone's monsters
// and drop limits on first use. An attack is checked, paid for and taken off the monster's hp; at
// 0, kill sets the return time, lays the drops and pays experience. step is the timed side: it
// groups the online characters by zone, brings monsters back, lets them strike and ages the drops.
// Nothing is sent from here: messages collect in a ServerReply, self for the acting character and
// others by character id.
constexpr int kMaxLevel = 1000;  // the content's limit; the wire's level is an s16

// Adds in 64 bits, so a large sum stops at the top of int instead of overflowing: 2147483600 + 100
// gives 2147483647.
int addClamped(int a, int b) { return static_cast<int>(std::min<int64_t>(INT32_MAX, int64_t{a} + b)); }

// The reach is a square, not a circle: with range 50, a target 50 px off on both axes still
// counts.
bool inReach(int x0, int y0, int x1, int y1, int range) {
  return std::abs(x1 - x0) <= range && std::abs(y1 - y0) <= range;
}

// SplitMix64: a good spread of bits from a counter-like input, enough for drop chances.
uint64_t mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

// [SECTION] Zones and their monsters

ServerCombat::Zone& ServerCombat::zoneFor(int map, int zone) {
  const ServerMap& m = content_.maps.at(map);
  // Spawns added to the map after its zones were made (the dev control's crowd) stand in every zone.
  auto addMobs = [&](Zone& z) {
    // Starts at the present size, so monsters already there keep their hp and timers. mobs[i]
    // belongs to m.monsters[i], and a mobId is used as that index, so neither list may be
    // reordered.
    for (size_t i = z.mobs.size(); i < m.monsters.size(); ++i) {
      const ServerMonsterSpawn& s = m.monsters[i];
      const ServerMonsterTemplate& t = content_.monsters.at(s.templateId);
      Mob mob;
      // The factor is for a super spawn of an ordinary template; a template that is super itself
      // keeps its own hp.
      mob.hpMax = s.isSuper && !t.isSuper ? t.hp * content_.superHpTimes : t.hp;
      mob.hp = mob.hpMax;
      z.mobs.push_back(mob);
    }
  };
  auto it = zones_.find({map, zone});
  if (it != zones_.end()) {
    // This may grow mobs and move its elements, so a Mob reference must not be held across a call
    // of zoneFor.
    if (it->second.mobs.size() < m.monsters.size()) addMobs(it->second);
    return it->second;
  }
  Zone z;
  addMobs(z);
  // Drop ids start above the map's own items, so an id names one or the other.
  int highest = 0;
  for (const auto& g : m.items) highest = std::max(highest, g.itemMapId);
  z.firstDropId = z.nextDropId = highest + 1;
  // Map items and drops share 255 places, and drop ids must stay within 32767. With 5 map items
  // and highest id 7, firstDropId is 8 and the limit is min(250, 32760) = 250; with 255 map items
  // it is 0.
  z.maxDrops =
      std::min<size_t>(255 - std::min<size_t>(m.items.size(), 255), static_cast<size_t>(32768 - z.firstDropId));
  return zones_.emplace(ZoneKey{map, zone}, std::move(z)).first->second;
}

int ServerCombat::mobDamage(const ServerMonsterSpawn& s) const {
  const ServerMonsterTemplate& t = content_.monsters.at(s.templateId);
  return s.isSuper && !t.isSuper ? t.damage * content_.superDamageTimes : t.damage;
}

ServerMonsterView ServerCombat::viewOf(const ServerMonsterSpawn& s, const Mob& m) const {
  return {s.mobId, s.templateId, s.x, s.y, m.hp, m.hpMax, s.isSuper};
}

// Not const, because the first look at a zone creates it. Dead monsters are left out;
// monsterStands announces them when they return.
void ServerCombat::monstersIn(int map, int zone, std::vector<ServerMonsterView>& out) {
  const Zone& z = zoneFor(map, zone);
  const ServerMap& m = content_.maps.at(map);
  for (size_t i = 0; i < z.mobs.size(); ++i)
    if (z.mobs[i].hp > 0) out.push_back(viewOf(m.monsters[i], z.mobs[i]));
}

// Checks the time itself, because step removes old drops only in zones with someone online, so an
// expired one can still be in the list. A zone not made yet has no drops and is not created here.
void ServerCombat::dropsIn(int map, int zone, int64_t nowMs, std::vector<ServerMapItemView>& out) const {
  auto it = zones_.find({map, zone});
  if (it == zones_.end()) return;
  for (const Drop& d : it->second.drops)
    if (nowMs < d.goneAtMs) out.push_back({d.itemMapId, d.item.templateId, d.x, d.y, d.ownerAt(nowMs)});
}

std::optional<ServerMonsterView> ServerCombat::monster(int map, int zone, int mobId) {
  const Zone& z = zoneFor(map, zone);
  if (mobId < 0 || static_cast<size_t>(mobId) >= z.mobs.size() || z.mobs[static_cast<size_t>(mobId)].hp <= 0)
    return std::nullopt;
  return viewOf(content_.maps.at(map).monsters[static_cast<size_t>(mobId)], z.mobs[static_cast<size_t>(mobId)]);
}

// On full ground this refuses, while kill pushes out the oldest drop. On nullopt the item was not
// laid, so the caller still has to account for it.
std::optional<ServerMapItemView> ServerCombat::placeDrop(int map, int zone, const ServerItem& item, int x, int y,
                                                         int64_t nowMs) {
  Zone& z = zoneFor(map, zone);
  if (z.drops.size() >= z.maxDrops) return std::nullopt;
  Drop d;
  d.itemMapId = newDropId(z);
  d.item = item;
  d.x = x, d.y = y;
  d.goneAtMs = nowMs + int64_t{content_.dropLifeSeconds} * 1000;
  z.drops.push_back(d);
  return ServerMapItemView{d.itemMapId, item.templateId, x, y, -1};
}

// The pointer leads into the zone's list and holds only until drops are added or removed there.
// Expiry is not checked here.
const ServerCombat::Drop* ServerCombat::drop(int map, int zone, int itemMapId) const {
  auto it = zones_.find({map, zone});
  if (it == zones_.end()) return nullptr;
  for (const Drop& d : it->second.drops)
    if (d.itemMapId == itemMapId) return &d;
  return nullptr;
}

// Tells no client; the message about the removal is the caller's task. An unknown id changes
// nothing.
void ServerCombat::removeDrop(int map, int zone, int itemMapId) {
  auto it = zones_.find({map, zone});
  if (it == zones_.end()) return;
  std::erase_if(it->second.drops, [&](const Drop& d) { return d.itemMapId == itemMapId; });
}

// [SECTION] Attacks, kills, drops and experience

ServerReply ServerCombat::attack(ServerCharacter& c, HostReader& r, int64_t nowMs, const std::vector<int>& others) {
  // All three fields are read in wire order before any check, so that a refusal can name them.
  const int skillId = r.readByte();
  const int kind = r.readByte();
  const int targetId = r.readInt();
  auto refuse = [&](const char* text) {
    return serverRefusal(c,
                         "attack with skill " + std::to_string(skillId) + " on " +
                             (kind == 0 ? "monster " : "target of kind " + std::to_string(kind) + " ") +
                             std::to_string(targetId),
                         text);
  };
  // A player is a target only in a duel, which the world answers before it comes here.
  if (kind != 0) return refuse(ServerTexts::BAD_REQUEST);
  const ServerSkill* skill = knownSkill(c, skillId);
  if (!skill) return refuse(ServerTexts::NO_SKILL);
  Zone& z = zoneFor(c.map, c.zone);
  if (targetId < 0 || targetId >= static_cast<int>(z.mobs.size()) || z.mobs[static_cast<size_t>(targetId)].hp <= 0)
    return refuse(ServerTexts::TARGET_GONE);
  const ServerMap& map = content_.maps.at(c.map);
  const ServerMonsterSpawn& spawn = map.monsters[static_cast<size_t>(targetId)];
  if (const char* why = skillRefusal(c, *skill, spawn.x, spawn.y, nowMs)) return refuse(why);

  // The refusals are all behind us, so a refused attack costs neither mp nor cooldown.
  useSkill(c, *skill, nowMs);
  Mob& mob = z.mobs[static_cast<size_t>(targetId)];
  // Stops at 0: hp 30 hit for 50 leaves 0, while the message still reports 50. As dead targets are
  // refused above, one death leads to one kill.
  mob.hp = std::max(0, mob.hp - skill->damage);
  ServerReply rep;
  const ServerOut hurt = CombatMessages::monsterHurt(targetId, mob.hp, skill->damage, c.charId, skillId);
  rep.self.push_back(hurt);
  for (int id : others) rep.others.emplace_back(id, hurt);
  if (skill->mpCost > 0) rep.self.push_back(ServerMessages::charStats(c));
  // Comes after the hurt message, so clients get the last hit before the death.
  if (mob.hp == 0) kill(c, z, map, spawn, nowMs, rep, others);
  return rep;
}

// An unknown skill and one above the character's level both give null, so the caller cannot tell
// them apart.
const ServerSkill* ServerCombat::knownSkill(const ServerCharacter& c, int skillId) const {
  const ServerSkill* skill = content_.skill(skillId);
  return skill && c.level >= skill->minLevel ? skill : nullptr;
}

// Null means the skill may be used. The order of the tests decides which reason the player reads
// when several apply. Nothing is changed here; useSkill does that.
const char* ServerCombat::skillRefusal(const ServerCharacter& c, const ServerSkill& skill, int x, int y,
                                       int64_t nowMs) const {
  if (!inReach(c.x, c.y, x, y, skill.range)) return ServerTexts::TARGET_TOO_FAR;
  auto uses = lastUseMs_.find(c.charId);
  if (uses != lastUseMs_.end()) {
    auto last = uses->second.find(skill.templateId);
    // A skill without an entry was not used yet and is ready. With a last use at 5000 and a
    // cooldown of 1000, 5999 is refused and 6000 passes.
    if (last != uses->second.end() && nowMs - last->second < skill.cooldownMs) return ServerTexts::SKILL_COOLDOWN;
  }
  if (c.mp < skill.mpCost) return ServerTexts::NOT_ENOUGH_MP;
  return nullptr;
}

// Call it only after skillRefusal returned null: mp is not checked again and could drop below 0.
void ServerCombat::useSkill(ServerCharacter& c, const ServerSkill& skill, int64_t nowMs) {
  lastUseMs_[c.charId][skill.templateId] = nowMs;
  c.mp -= skill.mpCost;
}

void ServerCombat::kill(ServerCharacter& c, Zone& z, const ServerMap& map, const ServerMonsterSpawn& s, int64_t nowMs,
                        ServerReply& rep, const std::vector<int>& others) {
  const ServerMonsterTemplate& t = content_.monsters.at(s.templateId);
  Mob& mob = z.mobs[static_cast<size_t>(s.mobId)];
  // step looks at this time only while hp is 0, so the caller must have brought hp to 0 first.
  mob.standsAtMs = nowMs + int64_t{t.respawnSeconds} * 1000;
  mob.targetId = 0;
  auto toZone = [&](const ServerOut& msg) {
    rep.self.push_back(msg);
    for (int id : others) rep.others.emplace_back(id, msg);
  };
  toZone(CombatMessages::monsterDied(s.mobId, c.charId));
  ++kills_[c.charId];

  // The winning entries are gathered before any is laid, because the spacing below needs their
  // total.
  size_t dropped[64];  // indices into t.drops (the content allows 64)
  size_t n = 0;
  // Each entry has its own roll, so one kill can give several items or none. A chance of 25 wins
  // on 0 to 24; 100 wins on every roll.
  for (size_t i = 0; i < t.drops.size() && n < std::size(dropped); ++i)
    if (roll(map.id, c.zone, s.mobId, nowMs, i) % 100 < static_cast<uint64_t>(t.drops[i].chancePercent))
      dropped[n++] = i;
  for (size_t k = 0; k < n; ++k) {
    // With a limit of 0 the list is empty, and the front() below would have no element to read.
    if (z.maxDrops == 0) break;
    if (z.drops.size() >= z.maxDrops) {
      // The oldest drop makes room, so the ground never holds more than the map information can list.
      toZone(ServerMessages::mapItemRemoved(z.drops.front().itemMapId));
      // New drops join at the back, so the front is the oldest. Its id has to be read for the
      // message before this erase.
      z.drops.erase(z.drops.begin());
    }
    const ServerDrop& what = t.drops[dropped[k]];
    Drop d;
    d.itemMapId = newDropId(z);
    d.item.templateId = what.templateId;
    d.item.quantity = what.quantity;
    // Centres the row on the monster: with a spacing of 20, three drops get -20, 0 and 20, two get
    // -10 and 10, one gets 0. The casts keep the subtraction signed; in size_t it would wrap.
    const int offset = (static_cast<int>(2 * k) - static_cast<int>(n - 1)) * kDropSpacingPx / 2;
    d.x = std::clamp(s.x + offset, 0, map.pixelWidth() - 1);
    d.y = s.y;
    d.ownerId = c.charId;
    d.ownerUntilMs = nowMs + int64_t{content_.dropOwnSeconds} * 1000;
    d.goneAtMs = nowMs + int64_t{content_.dropLifeSeconds} * 1000;
    // Must come before the push below, which moves d away.
    toZone(CombatMessages::itemDropped({d.itemMapId, d.item.templateId, d.x, d.y, d.ownerAt(nowMs)}));
    z.drops.push_back(std::move(d));
  }
  // The whole experience goes to the character who struck last, whoever else did damage.
  gainExp(c, t.exp, rep);
}

// Ids run up to 32767 and then start again at firstDropId, so a freed id is not reused at once.
// Ids still on the ground are skipped.
int ServerCombat::newDropId(Zone& z) {
  for (;;) {
    const int id = z.nextDropId;
    z.nextDropId = id >= 32767 ? z.firstDropId : id + 1;
    // maxDrops is below the ids there are, so a free one always comes.
    if (std::none_of(z.drops.begin(), z.drops.end(), [&](const Drop& d) { return d.itemMapId == id; })) return id;
  }
}

// The same seed, time, place, monster and entry give the same number. The shifts keep map, zone
// and entry in separate bits while zone and entry stay below 65536.
uint64_t ServerCombat::roll(int map, int zone, int mobId, int64_t nowMs, size_t drop) const {
  uint64_t h = mix(seed_ ^ static_cast<uint64_t>(nowMs));
  h = mix(h ^ (static_cast<uint64_t>(map) << 32 | static_cast<uint64_t>(zone) << 16 | static_cast<uint64_t>(drop)));
  return mix(h ^ static_cast<uint64_t>(mobId));
}

void ServerCombat::gainExp(ServerCharacter& c, int64_t exp, ServerReply& rep) {
  if (exp <= 0) return;
  // Held to half the range, so adding another gain of up to that half cannot overflow.
  c.exp = std::min<int64_t>(INT64_MAX / 2, c.exp + exp);
  const int before = c.level;
  bool learned = false;
  // exp counts within the present level, and one gain can cross several. If levels 1 and 2 need
  // 100 and 200, 350 exp at level 1 ends at level 3 with 50 left. A need of 0 or less ends the
  // climb.
  for (int64_t need = content_.expForNext(c.level); need > 0 && c.exp >= need && c.level < kMaxLevel;
       need = content_.expForNext(c.level)) {
    c.exp -= need;
    ++c.level;
    c.hpMax = addClamped(c.hpMax, content_.hpPerLevel);
    c.mpMax = addClamped(c.mpMax, content_.mpPerLevel);
    // Tested at each level passed, so a skill from a level crossed midway still triggers the new
    // list.
    for (const auto& s : content_.skills) learned = learned || s.minLevel == c.level;
  }
  if (c.level != before) {
    // A new level heals: the reward a player sees at once.
    c.hp = c.hpMax;
    c.mp = c.mpMax;
    rep.self.push_back(ServerMessages::charStats(c));
    rep.self.push_back(ServerMessages::info(ServerTexts::LEVEL_UP + std::to_string(c.level)));
    if (learned) rep.self.push_back(CombatMessages::skillList(content_, c));
  }
  rep.self.push_back(CombatMessages::experience(c, content_.expForNext(c.level)));
}

// [SECTION] The step: monsters' hits, returns, drops changing hands

void ServerCombat::toAll(ServerCharacter* const* chars, size_t n, const ServerOut& msg, ServerReply& out) {
  for (size_t i = 0; i < n; ++i) out.others.emplace_back(chars[i]->charId, msg);
}

void ServerCombat::step(int64_t nowMs, const std::vector<ServerCharacter*>& online, ServerReply& out,
                        std::vector<int>& killed) {
  // Sorts a copy, leaving the caller's order alone; as a member, the buffer is reused from step to
  // step.
  byZone_.assign(online.begin(), online.end());
  std::sort(byZone_.begin(), byZone_.end(), [](const ServerCharacter* a, const ServerCharacter* b) {
    return a->map != b->map ? a->map < b->map : a->zone < b->zone;
  });
  // Each pass takes one run [i, j) of characters in the same zone. Zones with nobody online are
  // not stepped, so monsters due there return at the first step after someone comes.
  for (size_t i = 0; i < byZone_.size();) {
    size_t j = i + 1;
    while (j < byZone_.size() && byZone_[j]->map == byZone_[i]->map && byZone_[j]->zone == byZone_[i]->zone) ++j;
    stepZone(byZone_[i]->map, byZone_[i]->zone, nowMs, byZone_.data() + i, j - i, out, killed);
    i = j;
  }
}

void ServerCombat::stepZone(int map, int zone, int64_t nowMs, ServerCharacter* const* chars, size_t n, ServerReply& out,
                            std::vector<int>& killed) {
  Zone& z = zoneFor(map, zone);
  const ServerMap& m = content_.maps.at(map);
  for (size_t i = 0; i < z.mobs.size(); ++i) {
    Mob& mob = z.mobs[i];
    const ServerMonsterSpawn& s = m.monsters[i];
    if (mob.hp <= 0) {
      if (nowMs < mob.standsAtMs) continue;
      mob.hp = mob.hpMax;
      mob.targetId = 0;
      toAll(chars, n, CombatMessages::monsterStands(viewOf(s, mob)), out);
      // A monster that has just returned does not act until the next step.
      continue;
    }
    const ServerMonsterTemplate& t = content_.monsters.at(s.templateId);
    if (t.attackRange <= 0 || t.damage <= 0) continue;
    // It keeps its target while that one stays alive and in reach; else it notices the nearest.
    ServerCharacter* target = nullptr;
    int bestDistance = INT_MAX;
    for (size_t k = 0; k < n; ++k) {
      ServerCharacter* c = chars[k];
      // Skipping the dead also keeps a character from being killed twice in one step.
      if (c->hp <= 0 || !inReach(s.x, s.y, c->x, c->y, t.attackRange)) continue;
      // The kept target wins even when someone else stands nearer.
      if (c->charId == mob.targetId) {
        target = c;
        break;
      }
      // Distance is the sum of both axes; on a tie, the character earlier in chars stays chosen.
      const int d = std::abs(c->x - s.x) + std::abs(c->y - s.y);
      if (d < bestDistance) bestDistance = d, target = c;
    }
    if (!target) {
      mob.targetId = 0;
      continue;
    }
    if (target->charId != mob.targetId) {
      // A monster that has just noticed someone strikes one interval later.
      mob.targetId = target->charId;
      // With an interval of 2000, someone noticed at 10000 is struck at the first step from 12000
      // on, if still alive and in reach.
      mob.readyAtMs = nowMs + t.attackIntervalMs;
      continue;
    }
    if (nowMs < mob.readyAtMs) continue;
    // Counted from now, not from the old time, so a late step does not bring a burst of hits to
    // catch up.
    mob.readyAtMs = nowMs + t.attackIntervalMs;
    const int damage = mobDamage(s);
    target->hp = std::max(0, target->hp - damage);
    toAll(chars, n, CombatMessages::monsterHit(s.mobId, target->charId, damage, target->hp), out);
    out.others.emplace_back(target->charId, ServerMessages::charStats(*target));
    if (target->hp == 0) {
      out.others.emplace_back(target->charId, ServerMessages::info(ServerTexts::KILLED));
      // hp stays at 0 here; what follows the death is left to the caller, who gets the id.
      killed.push_back(target->charId);
      mob.targetId = 0;
    }
  }
  // erase already returns the next drop, so d moves on by itself only when the drop stays.
  for (auto d = z.drops.begin(); d != z.drops.end();) {
    if (nowMs >= d->goneAtMs) {
      toAll(chars, n, ServerMessages::mapItemRemoved(d->itemMapId), out);
      d = z.drops.erase(d);
      continue;
    }
    // Clearing the owner makes this message go out once. Expiry is tested first, so a drop ending
    // in this step is not announced as free.
    if (d->ownerId != -1 && nowMs >= d->ownerUntilMs) {
      d->ownerId = -1;
      toAll(chars, n, CombatMessages::itemDropped({d->itemMapId, d->item.templateId, d->x, d->y, -1}), out);
    }
    ++d;
  }
}

// [SECTION] Entry

void ServerCombat::entryMessages(const ServerCharacter& c, std::vector<ServerOut>& out) const {
  // Without skills in the content, the experience message is left out as well.
  if (content_.skills.empty()) return;
  out.push_back(CombatMessages::skillList(content_, c));
  out.push_back(CombatMessages::experience(c, content_.expForNext(c.level)));
}
