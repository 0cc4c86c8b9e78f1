// ServerWorld: the dev control's crowd. A map filled with the content's own monsters, copies of its
// server players and ground items, so that a crowded map can be played and measured without a
// hand-made scene. The monsters join the map's spawns (every zone of the map has them from then on);
// the players and the items are the character's zone's.
#include <algorithm>

#include "server/CombatMessages.h"
#include "server/ServerWorld.h"

namespace {

constexpr int kEdgePx = 12;        // nothing is put closer to the map's sides
constexpr int kRouteHalfPx = 60;   // a crowd player walks this far either side of its place
constexpr int kTile = 24;          // px of a tile
constexpr uint8_t kGroundTop = 2;  // the tile flag of the ground's top row

// The top of the ground in the tile column under x; fallback when the column has none.
int groundAt(const ServerMap& m, int x, int fallback) {
  const int tx = std::clamp(x / kTile, 0, std::max(0, m.tilesWide - 1));
  for (int ty = 0; ty < m.tilesHigh; ++ty)
    if (m.tileFlags[static_cast<size_t>(ty * m.tilesWide + tx)] & kGroundTop) return ty * kTile;
  return fallback;
}

// The stretches of the map's width where the crowd goes: near the character, or away from it on
// either side.
struct Stretches {
  int lo[2] = {0, 0}, hi[2] = {-1, -1};  // inclusive px; hi < lo is empty
  int length() const { return std::max(0, hi[0] - lo[0] + 1) + std::max(0, hi[1] - lo[1] + 1); }
  // The i-th of n places spread evenly over the stretches.
  int place(int i, int n) const {
    int at = static_cast<int>((static_cast<int64_t>(2 * i + 1) * length()) / (2 * static_cast<int64_t>(n)));
    const int first = std::max(0, hi[0] - lo[0] + 1);
    return at < first ? lo[0] + at : lo[1] + (at - first);
  }
};

Stretches stretchesFor(const ServerMap& m, int x, bool far) {
  const int left = kEdgePx, right = m.pixelWidth() - 1 - kEdgePx;
  Stretches s;
  if (!far) {
    s.lo[0] = std::max(left, x - ServerWorld::kCrowdNearPx);
    s.hi[0] = std::min(right, x + ServerWorld::kCrowdNearPx);
  } else {
    s.lo[0] = left, s.hi[0] = std::min(right, x - ServerWorld::kCrowdFarPx);
    s.lo[1] = std::max(left, x + ServerWorld::kCrowdFarPx), s.hi[1] = right;
  }
  return s;
}

}  // namespace

bool ServerWorld::crowd(const ServerCharacter& c, const CrowdAsk& ask, ServerReply& out, std::string& reply) {
  ServerMap& map = content_.maps.at(c.map);
  const Stretches where = stretchesFor(map, c.x, ask.far);
  if (where.length() <= 0) {
    reply = ask.far ? "the map has no room away from the character" : "the map has no room";
    return false;
  }
  if (static_cast<int>(map.monsters.size()) + ask.monsters > kCrowdMaxSpawns) {
    reply = "a map holds at most " + std::to_string(kCrowdMaxSpawns) + " monsters";
    return false;
  }
  int crowdSoFar = 0;  // server players of earlier crowds
  for (const ServerBot& b : content_.bots) crowdSoFar += b.crowd ? 1 : 0;
  if (ask.players > 0 && static_cast<int>(content_.bots.size()) == crowdSoFar) {
    reply = "the content has no server players";
    return false;
  }
  if (crowdSoFar + ask.players > kCrowdMaxPlayers) {
    reply = "the crowd holds at most " + std::to_string(kCrowdMaxPlayers) + " server players";
    return false;
  }
  // The monsters are of the kinds the map has, else of every kind that is not super.
  std::vector<int> kinds;
  for (const ServerMonsterSpawn& s : map.monsters)
    if (!s.isSuper && std::find(kinds.begin(), kinds.end(), s.templateId) == kinds.end()) kinds.push_back(s.templateId);
  if (kinds.empty())
    for (const auto& [id, t] : content_.monsters)
      if (!t.isSuper) kinds.push_back(id);
  if (ask.monsters > 0 && kinds.empty()) {
    reply = "the content has no monsters";
    return false;
  }
  // The items are what the content's monsters drop.
  std::vector<int> loot;
  for (const auto& [id, t] : content_.monsters)
    for (const ServerDrop& d : t.drops)
      if (std::find(loot.begin(), loot.end(), d.templateId) == loot.end()) loot.push_back(d.templateId);
  if (ask.items > 0 && loot.empty()) {
    reply = "the content's monsters drop nothing";
    return false;
  }

  const std::vector<int> near = othersIn(c.map, c.zone, 0);  // the character among them
  auto toZone = [&](const ServerOut& msg) {
    for (int id : near) out.others.emplace_back(id, msg);
  };
  for (int i = 0; i < ask.monsters; ++i) {
    ServerMonsterSpawn s;
    s.mobId = static_cast<int>(map.monsters.size());
    s.templateId = kinds[static_cast<size_t>(i) % kinds.size()];
    s.x = where.place(i, ask.monsters);
    s.y = groundAt(map, s.x, c.y);
    map.monsters.push_back(s);
    if (auto view = combat_.monster(c.map, c.zone, s.mobId)) toZone(CombatMessages::monsterStands(*view));
  }

  int added = 0;
  if (ask.players > 0) {
    std::vector<ServerBot> models;
    for (const ServerBot& b : content_.bots)
      if (!b.crowd) models.push_back(b);
    int nextId = 1;
    for (const ServerBot& b : content_.bots) nextId = std::max(nextId, b.charId + 1);
    for (const auto& [id, ch] : byId_) nextId = std::max(nextId, id + 1);
    const int64_t now = clock_();
    for (int i = 0; i < ask.players; ++i) {
      const ServerBot& model = models[static_cast<size_t>(i) % models.size()];
      ServerBot b;
      b.crowd = true;
      b.charId = nextId++;
      b.name = model.name + " " + std::to_string(crowdSoFar + i + 1);
      b.race = model.race, b.level = model.level, b.hpMax = model.hpMax, b.clan = model.clan;
      b.map = c.map, b.zone = c.zone;
      const int x = where.place(i, ask.players);
      const int x0 = std::max(kEdgePx, x - kRouteHalfPx),
                x1 = std::min(map.pixelWidth() - 1 - kEdgePx, x + kRouteHalfPx);
      b.route = {{x0, groundAt(map, x0, c.y)}, {x1, groundAt(map, x1, c.y)}};
      // Each walks at its own pace, so their steps do not all fall in the same frames.
      b.speedPx = std::max(10, model.speedPx + (i % 7) * 5 - 15);
      content_.bots.push_back(b);
      const Place at = botPlace(b, now);
      bots_[b.charId].at = at;
      ServerPresence p;
      p.charId = b.charId, p.name = b.name, p.race = b.race, p.level = b.level;
      p.x = at.x, p.y = at.y, p.hp = b.hpMax, p.hpMax = b.hpMax, p.clan = b.clan;
      toZone(PresenceMessages::enter(p));
    }
  }

  const int64_t now = clock_();
  for (int i = 0; i < ask.items; ++i) {
    ServerItem item;
    item.templateId = loot[static_cast<size_t>(i) % loot.size()];
    const int x = where.place(i, ask.items);
    auto view = combat_.placeDrop(c.map, c.zone, item, x, groundAt(map, x, c.y), now);
    if (!view) break;  // the ground is full
    toZone(CombatMessages::itemDropped(*view));
    ++added;
  }
  reply = "crowd on map " + std::to_string(c.map) + " zone " + std::to_string(c.zone) + ": " +
          std::to_string(ask.monsters) + " monsters, " + std::to_string(ask.players) + " players, " +
          std::to_string(added) + " items";
  return true;
}
