// HostCombat: the fights as the host game knows them: the decoders of the server's fight messages (the
// character's skills and experience, hits on monsters and on characters, deaths, drops, monsters that
// stand again), the attack request, the mob hunter's skills and attack fed from them, and what the
// world view draws of a fight: damage numbers that rise and fade, a puff where a monster died, a red
// flash on the character when it is hit.
#pragma once

#include <array>
#include <cstdint>

#include "host/net/HostMessage.h"

class HostGraphics;
struct HostHuntTarget;
struct HostMonster;

// A damage number: where it started (map px), its text, when it was born (HostClock ms).
struct HostDamageNumber {
  int x = 0, y = 0;
  std::array<char, 12> text{};
  int length = 0;
  bool onPlayer = false;  // red on the player's character, yellow on a monster
  int64_t bornMs = 0;
  bool used = false;
};

class HostCombat {
 public:
  static constexpr int kNumberRiseMs = 900;  // a damage number rises and fades over this time
  static constexpr int kNumberRisePx = 28;   // how far it rises
  static constexpr int kHitFlashMs = 250;    // the character's red flash after a monster's hit
  static constexpr int kDeathPuffTicks = 4;  // frames per picture of the puff where a monster died
  static constexpr int kBarWidth = 24;       // px of a monster's HP bar

  // Registers the decoders below with HostDispatcher, and gives the hunter the attack request unless
  // it has one.
  static void registerHandlers();

  static void onSkillList(HostMessage& msg);
  static void onExperience(HostMessage& msg);
  static void onMonsterHurt(HostMessage& msg);
  static void onMonsterDied(HostMessage& msg);
  static void onItemDropped(HostMessage& msg);
  static void onMonsterStands(HostMessage& msg);
  static void onMonsterHit(HostMessage& msg);

  // The attack request (-60) on the hunter's target with a skill template id.
  static void attack(const HostHuntTarget& target, int skillTemplateId);
  // The player's own attack (the attack key or button): the hunter's best usable skill on the duel
  // opponent when it is within that skill's range, else on the nearest living monster within it.
  // False when there is none (nothing is sent).
  static bool attackNearest();
  // A damage number rising from map (x, y): red on the player's character, yellow on others.
  static void addNumber(int x, int y, int value, bool onPlayer);

  // The drawing of a fight over the world: numbers over the monsters and the character, the flash.
  // Called by the world view with the camera's position, after the figures.
  static void paint(HostGraphics& g, int cameraX, int cameraY);
  // The monster's HP bar, once it is hurt; h is the height of its picture.
  static void paintHpBar(HostGraphics& g, const HostMonster& m, int sx, int sy, int h);
  // An HP bar centred at screen x sx whose top is y, once hp is below hpMax; strong ones in violet.
  static void paintHpBar(HostGraphics& g, int hp, int hpMax, int sx, int y, bool strong);

  static inline std::array<HostDamageNumber, 24> numbers{};  // a ring: the oldest number makes room
  static inline size_t nextNumber = 0;                       // the ring's next slot
  static inline int64_t hitFlashUntilMs = 0;                 // HostClock ms; set by a monster's hit on the player
  static inline int64_t expForNext = 0;                      // experience the level needs; from -62
  static inline int64_t exp = 0;                             // experience gathered; from -62
};
