// ServerCombat: the fights of the dev server: the monsters of every zone (HP, target, death and
// return), the drops they leave and who may pick them, the characters' skill cooldowns, experience and
// levels. It holds no lock of its own: the world calls it under its lock, with the time of its clock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/net/HostReader.h"
#include "server/ServerContent.h"
#include "server/ServerMessages.h"
#include "server/ServerReply.h"

class ServerCombat {
 public:
  // content must outlive the combat (the world owns both).
  explicit ServerCombat(const ServerContent& content) : content_(content) {}

  // Drop chances are drawn from the seed, the monster, the zone and the time of the kill, so one seed
  // and one clock give the same drops.
  void setSeed(uint64_t seed) { seed_ = seed; }

  // Answers an attack (HostCmd::ATTACK) of a living character; others are the other characters in its
  // map and zone. A payload that ends early throws HostReadError before anything changed.
  ServerReply attack(ServerCharacter& c, HostReader& r, int64_t nowMs, const std::vector<int>& others);

  // The rules of a skill's use, shared by the attacks on monsters and on a duel opponent: the skill
  // the character knows (null when none); then whether it may use it now on a target at (x, y) (null,
  // or the refusal text: too far, cooling down, too little MP); then the use, which spends its MP and
  // starts its cooldown.
  const ServerSkill* knownSkill(const ServerCharacter& c, int skillId) const;
  const char* skillRefusal(const ServerCharacter& c, const ServerSkill& skill, int x, int y, int64_t nowMs) const;
  void useSkill(ServerCharacter& c, const ServerSkill& skill, int64_t nowMs);

  // One step of the fights in every zone where one of online stands: monsters hit the characters in
  // their reach, dead monsters stand again when their time has come, drops pass to anyone and vanish.
  // What the characters are sent goes to out.others; the ids of characters killed go to killed.
  void step(int64_t nowMs, const std::vector<ServerCharacter*>& online, ServerReply& out, std::vector<int>& killed);

  // The living monsters and the drops of a zone, as its map information shows them.
  void monstersIn(int map, int zone, std::vector<ServerMonsterView>& out);
  void dropsIn(int map, int zone, int64_t nowMs, std::vector<ServerMapItemView>& out) const;

  struct Drop {
    int itemMapId = 0;
    ServerItem item;
    int x = 0, y = 0;  // map px
    int ownerId = -1;  // the killer until ownerUntilMs, then -1 (anyone)
    int64_t ownerUntilMs = 0;
    int64_t goneAtMs = 0;  // when it vanishes from the ground
    int ownerAt(int64_t nowMs) const { return nowMs < ownerUntilMs ? ownerId : -1; }
  };
  // A monster of the zone as it stands now; none when the id is not a spawn of the map or it is dead.
  std::optional<ServerMonsterView> monster(int map, int zone, int mobId);
  // Puts item on the zone's ground for anyone (the dev control's crowd), for the content's drop life;
  // none when the zone's ground is full.
  std::optional<ServerMapItemView> placeDrop(int map, int zone, const ServerItem& item, int x, int y, int64_t nowMs);

  // The drop with this ground id in the zone; null when there is none.
  const Drop* drop(int map, int zone, int itemMapId) const;
  void removeDrop(int map, int zone, int itemMapId);

  // What a character is told of its fighting on entry: its skills and its experience.
  void entryMessages(const ServerCharacter& c, std::vector<ServerOut>& out) const;

  static constexpr int kDropSpacingPx = 16;  // between the drops of one kill

  // Monsters this character has killed since the server started (any login).
  uint64_t kills(int charId) const {
    auto it = kills_.find(charId);
    return it == kills_.end() ? 0 : it->second;
  }

 private:
  struct Mob {
    int hp = 0, hpMax = 0;
    int64_t standsAtMs = 0;  // while dead: when it stands again
    int targetId = 0;        // the character it fights; 0 none
    int64_t readyAtMs = 0;   // its next hit is due then
  };
  struct Zone {
    std::vector<Mob> mobs;    // by mob id, the map's spawn index
    std::vector<Drop> drops;  // oldest first
    int firstDropId = 1;      // above the map's own ground items
    int nextDropId = 1;
    size_t maxDrops = 255;  // what the map information's u8 count leaves beside the map's own items
  };
  using ZoneKey = std::pair<int, int>;  // map, zone

  Zone& zoneFor(int map, int zone);
  int mobDamage(const ServerMonsterSpawn& s) const;
  ServerMonsterView viewOf(const ServerMonsterSpawn& s, const Mob& m) const;
  void kill(ServerCharacter& c, Zone& z, const ServerMap& map, const ServerMonsterSpawn& s, int64_t nowMs,
            ServerReply& rep, const std::vector<int>& others);
  void gainExp(ServerCharacter& c, int64_t exp, ServerReply& rep);
  int newDropId(Zone& z);
  // Monsters hit, stand again; drops change hands and vanish, for the characters chars of one zone.
  void stepZone(int map, int zone, int64_t nowMs, ServerCharacter* const* chars, size_t n, ServerReply& out,
                std::vector<int>& killed);
  static void toAll(ServerCharacter* const* chars, size_t n, const ServerOut& msg, ServerReply& out);
  uint64_t roll(int map, int zone, int mobId, int64_t nowMs, size_t drop) const;

  const ServerContent& content_;
  uint64_t seed_ = 0x70A7E5EEDull;
  std::map<ZoneKey, Zone> zones_;
  // char id -> skill template id -> ms of its last use; kept over a new login, so that it cannot
  // reset a cooldown.
  std::map<int, std::map<int, int64_t>> lastUseMs_;
  std::map<int, uint64_t> kills_;         // char id -> monsters killed
  std::vector<ServerCharacter*> byZone_;  // step's scratch: online characters sorted by zone
};
