// The mob hunter: attacks monsters, picks up drops and uses beans, as its settings say. The settings
// live here so the host reads them without the client; the client names them as its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct HostItemMap;
struct HostMonster;
class HostCharacter;

struct HostHunterSettings {
  static constexpr std::array<int8_t, 5> kSkillsBase = {0, 2, 17, 4, 13};
  static constexpr std::array<int16_t, 10> kItemBlockBase = {225, 353, 354, 355, 356, 357, 358, 359, 360, 362};

  bool tanSat = false;                // attack monsters on its own
  bool tsPlayer = false;              // also attack player characters: the duel opponent only
  bool neSieuQuai = false;            // keep away from super monsters
  bool vuotDiaHinh = true;            // stand on the ground under a target
  bool telePem = true;                // jump straight to a target that is far
  bool isGoBack = false;              // the return trip option
  int mapGoback = 0, zoneGoback = 0;  // where to return to
  int xGoback = 0, yGoback = 0;       // map px
  std::vector<int> idMobsTanSat;      // empty: every monster id
  std::vector<int> typeMobsTanSat;    // empty: every monster template
  std::vector<int8_t> idSkillsTanSat{kSkillsBase.begin(), kSkillsBase.end()};
  bool isAutoPickItems = true;
  bool isPickItemsAll = true;   // also items of other players
  bool isPickItemsDis = false;  // pick from where the character stands
  bool isLimitTimesPickItem = true;
  int timesAutoPickItemMax = 20;     // attempts; an item above it is skipped
  std::vector<int16_t> idItemPicks;  // empty: every item id
  std::vector<int16_t> idItemBlocks{kItemBlockBase.begin(), kItemBlockBase.end()};
  std::vector<int8_t> typeItemPicks;  // empty: every item type
  std::vector<int8_t> typeItemBlock;
  int hpBuff = 0;  // % of max HP at or below which a bean is used
  int mpBuff = 0;  // % of max MP

  bool operator==(const HostHunterSettings&) const = default;
};

// A skill the character can attack with, as the host game knows it.
struct HostSkillSlot {
  int8_t templateId = 0;
  int mpCost = 0;
  int cooldownMs = 0;
  int power = 0;                       // higher is better
  int range = 0;                       // px across and up or down within which it reaches
  int64_t lastUseMs = -1'000'000'000;  // HostClock ms of the last use
};

// A target chosen by the hunter: a monster or, with tsPlayer, a player character.
struct HostHuntTarget {
  bool isPlayer = false;
  int id = -1;       // mob id or char id
  int x = 0, y = 0;  // map px
};

// What the hunter's pick list was made from, and the list: indices into HostGameScreen::itemsOnMap in list
// order. Its buffer keeps its capacity, so a steady frame allocates nothing.
struct HostHunterPickList {
  uint64_t itemsStamp = ~uint64_t{0}, templatesStamp = 0;
  size_t itemsSize = 0;
  const void* itemsData = nullptr;
  int charId = -1;
  HostHunterSettings settings;
  std::vector<uint32_t> indices;
  size_t next = 0;  // indices before it are given up (too many attempts)
  uint64_t builds = 0;
};

class HostMobHunter {
 public:
  static constexpr int kTeleX = 19;      // px across beyond which telePem jumps
  static constexpr int kTeleY = 20;      // px up or down from which telePem jumps
  static constexpr int kPickReach = 30;  // px within which an item is picked without moving
  static constexpr int kBeanPauseMs = 1000, kPickPauseMs = 500, kAttackPauseMs = 200;

  // One step: a bean when needed, else an item to pick, else an attack. Nothing while the character
  // is dead, while the last step's pause runs, or while the return trip runs.
  static void update();

  // The decisions, as the settings describe them.
  static bool isTargetMonster(const HostMonster& m);
  static bool canPick(const HostItemMap& item);
  static bool needsBean(const HostCharacter& me);
  static int beanBagIndex(const HostCharacter& me);  // -1 when no bean is held
  static int bestSkill();                            // index in skills, -1 when none can be used
  static bool chooseTarget(HostHuntTarget& out);
  // Ground under (x, from y down); y itself when there is none.
  static int groundBelow(int x, int y);

  static void cancelGoBack();  // ends a running return trip

  // The ground item the hunter picks next: the first in the list that canPick lets through, or
  // nullptr. The items that pass are listed once, again only when the ground items, the settings,
  // the templates or the character change; a frame then only skips those given up since.
  static HostItemMap* nextPick();
  static uint64_t pickListBuilds() { return pickList_.builds; }  // how often the list was made

  static inline HostHunterSettings settings;
  static inline std::vector<HostSkillSlot> skills;  // the character's skills; set by the host game
  static inline std::vector<int> beanTemplateIds;   // item templates that are beans; host data
  static inline int64_t waitUntilMs = 0;            // HostClock ms; the hunter pauses until then
  static inline HostHuntTarget lastTarget;          // the target of the last attack
  static inline int lastSkill = -1;                 // skill template id of the last attack
  // The attack request of the host game (target, skill template id); may be empty.
  static inline std::function<void(const HostHuntTarget&, int skillTemplateId)> attack;
  static constexpr const char* kGoBackTask = "goBack";  // HostTaskRunner name of the return trip

 private:
  static inline HostHunterPickList pickList_;  // set by nextPick
};
