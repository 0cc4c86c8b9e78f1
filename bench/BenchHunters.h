// BenchHunters: where the benchmarks' hunters stand in the shipped content, and what makes one: the
// combat step in-process and the fight over real sockets place them alike.
#pragma once

#include <vector>

#include "server/ServerContent.h"

namespace BenchHunters {

// One monster of one zone, and the place of a hunter beside it.
struct Spot {
  int map = 0, zone = 0;
  int x = 0, y = 0;
  int mobId = 0;
};

// Beside every monster of every zone of the maps that have monsters, in the content's order; hunter i
// takes spot i modulo their count (a zone takes as many as come: the zones' capacity is not applied to
// characters placed by the content).
std::vector<Spot> spots(const ServerContent& content);

// A hunter at the spot: level 10, so it knows all five skills, and HP and MP that last the whole run,
// so the figure is the fight, not the trips home.
void equip(ServerCharacter& c, const Spot& s);

// The skill a hunter strikes with now: the strongest whose cooldown has passed (readyAtMs per skill of
// skills), or -1 when none has; its cooldown starts.
int strike(const std::vector<ServerSkill>& skills, std::vector<int64_t>& readyAtMs, int64_t nowMs);

}  // namespace BenchHunters
