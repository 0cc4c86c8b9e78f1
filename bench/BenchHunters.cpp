// BenchHunters: the hunters' places and make-up.
#include "bench/BenchHunters.h"

namespace BenchHunters {

// Spreads hunters over the content's monsters and picks their blows from per-skill ready times the
// caller keeps between calls.
std::vector<Spot> spots(const ServerContent& content) {
  std::vector<Spot> out;
  for (const auto& [id, m] : content.maps)
    for (int z = 0; z < m.zones; ++z)
      for (const ServerMonsterSpawn& s : m.monsters) out.push_back({id, z, s.x, s.y, s.mobId});
  return out;
}

void equip(ServerCharacter& c, const Spot& s) {
  c.level = 10;
  c.hp = c.hpMax = 1'000'000'000;
  c.mp = c.mpMax = 1'000'000'000;
  c.map = s.map, c.zone = s.zone, c.x = s.x, c.y = s.y;
}

int strike(const std::vector<ServerSkill>& skills, std::vector<int64_t>& readyAtMs, int64_t nowMs) {
  // Skills without an entry yet get 0, ready from time 0 on.
  readyAtMs.resize(skills.size(), 0);
  int best = -1;
  // The strict comparison keeps the earlier skill on equal damage; a ready time equal to nowMs
  // counts as passed.
  for (size_t k = 0; k < skills.size(); ++k)
    if (nowMs >= readyAtMs[k] && (best < 0 || skills[k].damage > skills[static_cast<size_t>(best)].damage))
      best = static_cast<int>(k);
  if (best >= 0) readyAtMs[static_cast<size_t>(best)] = nowMs + skills[static_cast<size_t>(best)].cooldownMs;
  return best;
}

}  // namespace BenchHunters
