// The host's fights: decoders, the attack request, and the numbers and flash over the world.
//
// [SECTION] Decoders
// [SECTION] Attacks
// [SECTION] Drawing
#include "host/game/HostCombat.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/ui/HostEffects.h"
#include "host/util/HostClock.h"

namespace {

constexpr size_t kMinSkill = 1 + 2 + 4 + 2 + 4 + 4;  // id, empty name, damage, range, MP cost, cooldown
constexpr uint32_t kFlashColour = 0xE0402A;

HostMonster* monster(int mobId) {
  for (HostMonster& m : HostGameScreen::monsters)
    if (m.mobId == mobId) return &m;
  return nullptr;
}

}  // namespace

// [SECTION] Decoders

void HostCombat::registerHandlers() {
  HostDispatcher::registerHandler(HostCmd::SKILL_LIST, onSkillList);
  HostDispatcher::registerHandler(HostCmd::EXPERIENCE, onExperience);
  HostDispatcher::registerHandler(HostCmd::MONSTER_HURT, onMonsterHurt);
  HostDispatcher::registerHandler(HostCmd::MONSTER_DIED, onMonsterDied);
  HostDispatcher::registerHandler(HostCmd::ITEM_DROPPED, onItemDropped);
  HostDispatcher::registerHandler(HostCmd::MONSTER_STANDS, onMonsterStands);
  HostDispatcher::registerHandler(HostCmd::MONSTER_HIT, onMonsterHit);
  if (!HostMobHunter::attack) HostMobHunter::attack = attack;
  HostEffects::active.reserve(HostEffects::kReserved);  // before the first fight's frames
}

void HostCombat::onSkillList(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int n = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(n), kMinSkill, "skills");
  std::vector<HostSkillSlot> skills;
  for (int i = 0; i < n; ++i) {
    HostSkillSlot s;
    s.templateId = static_cast<int8_t>(r.readByte());
    r.readUTF();  // the name: the server's own texts show it
    s.power = r.readInt();
    s.range = r.readShort();
    s.mpCost = r.readInt();
    s.cooldownMs = std::max(0, r.readInt());
    // A skill known before keeps its last use, so a new list does not end its cooldown.
    for (const HostSkillSlot& old : HostMobHunter::skills)
      if (old.templateId == s.templateId) s.lastUseMs = old.lastUseMs;
    skills.push_back(s);
  }
  HostMobHunter::skills = std::move(skills);  // the old list stays until the new one is whole
}

void HostCombat::onExperience(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int level = r.readShort();
  const int64_t gathered = r.readLong(), forNext = r.readLong();
  if (HostCharacter* me = HostCharacter::me()) me->level = level;
  exp = gathered, expForNext = forNext;
}

void HostCombat::onMonsterHurt(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int mobId = r.readInt(), hp = r.readInt(), damage = r.readInt();
  r.readInt(), r.readByte();  // the attacker and its skill
  HostMonster* m = monster(mobId);
  if (!m) return;
  m->hp = std::clamp(hp, 0, std::max(m->hpMax, 0));
  addNumber(m->x, m->y - 30, damage, false);
}

void HostCombat::onMonsterDied(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int mobId = r.readInt();
  r.readInt();  // the killer
  HostMonster* m = monster(mobId);
  if (!m) return;
  // It vanishes in a puff where it stood.
  HostEffect puff;
  puff.id = HostEffects::SMOKE;
  puff.x = m->x, puff.y = m->y - 12;
  puff.loops = 1, puff.frameTicks = kDeathPuffTicks;
  HostEffects::add(puff);
  std::erase_if(HostGameScreen::monsters, [mobId](const HostMonster& x) { return x.mobId == mobId; });
  ++HostGameScreen::monstersStamp;
}

void HostCombat::onItemDropped(HostMessage& msg) {
  HostItemMap it = HostGameMessages::readGroundItem(msg.reader());
  ++HostGameScreen::itemsStamp;
  for (HostItemMap& old : HostGameScreen::itemsOnMap)
    if (old.itemMapID == it.itemMapID) {
      old.ownerId = it.ownerId, old.x = it.x, old.y = it.y, old.templateId = it.templateId;
      return;
    }
  HostGameScreen::itemsOnMap.push_back(it);
}

void HostCombat::onMonsterStands(HostMessage& msg) {
  HostMonster m = HostGameMessages::readMonster(msg.reader());
  ++HostGameScreen::monstersStamp;
  if (HostMonster* old = monster(m.mobId)) {
    *old = m;
    return;
  }
  HostGameScreen::monsters.push_back(m);
}

void HostCombat::onMonsterHit(HostMessage& msg) {
  HostReader& r = msg.reader();
  r.readInt();  // the monster
  const int charId = r.readInt(), damage = r.readInt();
  r.readInt();  // HP left: the player's comes with its stats (-32)
  HostCharacter* me = HostCharacter::me();
  if (!me || me->charId != charId) return;  // other players' hits are drawn once they are drawn
  addNumber(me->x, me->y - 44, damage, true);
  hitFlashUntilMs = HostClock::nowMillis() + kHitFlashMs;
}

// [SECTION] Attacks

void HostCombat::attack(const HostHuntTarget& target, int skillTemplateId) {
  HostRequests::instance().attack(skillTemplateId, target.isPlayer ? 1 : 0, target.id);
}

bool HostCombat::attackNearest() {
  HostCharacter* me = HostCharacter::me();
  if (!me || me->isDead()) return false;
  const int k = HostMobHunter::bestSkill();
  if (k < 0) return false;
  HostSkillSlot& skill = HostMobHunter::skills[static_cast<size_t>(k)];
  auto inReach = [&](int x, int y) { return std::abs(x - me->x) <= skill.range && std::abs(y - me->y) <= skill.range; };
  // In a duel the opponent comes first: the fight is what the player agreed to.
  for (const HostCharacter& c : HostGameScreen::charsInMap) {
    if (c.charId != HostDuel::opponentId || !inReach(c.x, c.y)) continue;
    skill.lastUseMs = HostClock::nowMillis();
    me->direction = c.x < me->x ? -1 : 1;
    attack({true, c.charId, c.x, c.y}, skill.templateId);
    return true;
  }
  const HostMonster* best = nullptr;
  for (const HostMonster& m : HostGameScreen::monsters) {
    if (m.hp <= 0 || !inReach(m.x, m.y)) continue;
    if (!best || std::abs(m.x - me->x) < std::abs(best->x - me->x)) best = &m;
  }
  if (!best) return false;
  skill.lastUseMs = HostClock::nowMillis();
  me->direction = best->x < me->x ? -1 : 1;
  attack({false, best->mobId, best->x, best->y}, skill.templateId);
  return true;
}

void HostCombat::addNumber(int x, int y, int value, bool onPlayer) {
  HostDamageNumber& n = numbers[nextNumber];
  nextNumber = (nextNumber + 1) % numbers.size();
  auto [end, ec] = std::to_chars(n.text.data() + 1, n.text.data() + n.text.size(), value);
  n.text[0] = '-';
  n.length = ec == std::errc() ? static_cast<int>(end - n.text.data()) : 1;
  n.x = x, n.y = y, n.onPlayer = onPlayer;
  n.bornMs = HostClock::nowMillis();
  n.used = true;
}

// [SECTION] Drawing

void HostCombat::paintHpBar(HostGraphics& g, const HostMonster& m, int sx, int sy, int h) {
  paintHpBar(g, m.hp, m.hpMax, sx, sy - (h ? h : 24) - 5, m.isSuper);
}

void HostCombat::paintHpBar(HostGraphics& g, int hp, int hpMax, int sx, int y, bool strong) {
  if (hp >= hpMax || hpMax <= 0) return;
  const int filled = static_cast<int>(static_cast<int64_t>(kBarWidth) * std::clamp(hp, 0, hpMax) / hpMax);
  g.fillRect(sx - kBarWidth / 2 - 1, y - 1, kBarWidth + 2, 4, 0x1A0604, 0.9f);
  g.fillRect(sx - kBarWidth / 2, y, filled, 2, strong ? 0xB040E0 : 0xE0402A, 1.0f);
}

void HostCombat::paint(HostGraphics& g, int cameraX, int cameraY) {
  const int64_t now = HostClock::nowMillis();
  HostCharacter* me = HostCharacter::me();
  if (me && now < hitFlashUntilMs) {
    // A red glow over the body that fades as the flash runs out.
    const float a = 0.45f * static_cast<float>(hitFlashUntilMs - now) / kHitFlashMs;
    g.fillRect(me->x - cameraX - 10, me->y - cameraY - 38, 20, 38, kFlashColour, a);
  }
  for (HostDamageNumber& n : numbers) {
    if (!n.used) continue;
    const int64_t age = now - n.bornMs;
    if (age >= kNumberRiseMs || age < 0) {
      n.used = false;
      continue;
    }
    const int sx = n.x - cameraX, sy = n.y - cameraY - static_cast<int>(age * kNumberRisePx / kNumberRiseMs);
    if (sx < -40 || sx > HostCanvas::width + 40) continue;
    const std::string_view text(n.text.data(), static_cast<size_t>(n.length));
    // Fading: in the last third the number is drawn in the paler font before it goes.
    const bool late = age * 3 >= kNumberRiseMs * 2;
    const HostFont& font =
        n.onPlayer ? (late ? HostFont::red : HostFont::boldRed) : (late ? HostFont::yellow : HostFont::boldYellow);
    font.drawStringBorder(g, text, sx, sy, 2, HostFont::boldDark);
  }
}
