// The mob hunter's engine.
#include "host/toolkit/HostMobHunter.h"

#include <algorithm>
#include <cstdlib>

#include "host/game/HostDuel.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostItem.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostModTools.h"
#include "host/toolkit/HostTaskRunner.h"
#include "host/util/HostClock.h"

namespace {

// A linear search. An empty list contains nothing, and the callers decide for themselves whether
// an empty list means no filter or no match.
template <typename List, typename V>
bool has(const List& list, V v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The squared distance is enough to compare which target is nearer and needs no root: offsets of 3
// and 4 give 25. The differences are widened to 64 bits before multiplying, as an offset of 50000
// squared would overflow an int.
int64_t distance2(int x1, int y1, int x2, int y2) {
  int64_t dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy;
}

}  // namespace

// An empty id or type list lets every monster through. When both lists are filled, a monster must
// be in both.
bool HostMobHunter::isTargetMonster(const HostMonster& m) {
  const HostHunterSettings& s = settings;
  if (m.hp <= 0) return false;
  if (!s.idMobsTanSat.empty() && !has(s.idMobsTanSat, m.mobId)) return false;
  if (!s.typeMobsTanSat.empty() && !has(s.typeMobsTanSat, m.templateId)) return false;
  if (s.neSieuQuai && m.isSuper) return false;
  return true;
}

// Tells whether the hunter may try for this item now. The answer also depends on the item's
// pickAttempts, which update() raises, so nextPick() asks again before handing an item out.
bool HostMobHunter::canPick(const HostItemMap& item) {
  const HostHunterSettings& s = settings;
  if (!s.isAutoPickItems) return false;
  HostCharacter* me = HostCharacter::me();
  // An ownerId of -1 marks an item without an owner. Without a character of our own, owned items
  // are refused unless isPickItemsAll is set.
  if (!s.isPickItemsAll && item.ownerId != -1 && (!me || item.ownerId != me->charId)) return false;
  if (s.isLimitTimesPickItem && item.pickAttempts > s.timesAutoPickItemMax) return false;
  // The four filters in order: picks by id, blocks by id, picks by type, blocks by type.
  if (!s.idItemPicks.empty() && !has(s.idItemPicks, item.templateId)) return false;
  // Blocks win over picks: an id in both lists is refused.
  if (has(s.idItemBlocks, item.templateId)) return false;
  const HostItemTemplate* t = HostItemTemplates::get(item.templateId);
  int type = t ? t->type : -1;  // an unknown template has no type: it passes no type pick list
  if (!s.typeItemPicks.empty() && (!t || !has(s.typeItemPicks, type))) return false;
  if (t && has(s.typeItemBlock, type)) return false;
  return true;
}

// Either value at or below its percentage is enough. Multiplying both sides avoids the rounding of
// a division, and 64 bits keep large values from overflowing: 300 of 1000 with hpBuff 30 compares
// 30000 to 30000 and needs a bean.
bool HostMobHunter::needsBean(const HostCharacter& me) {
  const HostHunterSettings& s = settings;
  int64_t hp = me.hp, mp = me.mp;
  return hp * 100 <= static_cast<int64_t>(me.hpMax) * s.hpBuff || mp * 100 <= static_cast<int64_t>(me.mpMax) * s.mpBuff;
}

// Returns the item's own bagIndex, which is what the use request takes, rather than the position
// in the loop; -1 when no bean is left.
int HostMobHunter::beanBagIndex(const HostCharacter& me) {
  for (const HostItemPtr& it : me.bag)
    if (it && it->template_ && it->quantity > 0 && has(beanTemplateIds, it->template_->id)) return it->bagIndex;
  return -1;
}

// Gives an index into skills, not a template id, or -1 when none is ready. Unlike the monster
// filters, an empty idSkillsTanSat allows no skill at all. On equal power the earlier slot stays.
int HostMobHunter::bestSkill() {
  HostCharacter* me = HostCharacter::me();
  if (!me) return -1;
  int64_t now = HostClock::nowMillis();
  int best = -1;
  for (size_t i = 0; i < skills.size(); ++i) {
    const HostSkillSlot& k = skills[i];
    if (!has(settings.idSkillsTanSat, k.templateId)) continue;
    if (k.mpCost > me->mp || now - k.lastUseMs < k.cooldownMs) continue;
    if (best < 0 || k.power > skills[static_cast<size_t>(best)].power) best = static_cast<int>(i);
  }
  return best;
}

// Picks the nearest candidate. A bestD of -1 means none yet, and out is written only when a
// candidate is found, so it keeps its old content when the result is false.
bool HostMobHunter::chooseTarget(HostHuntTarget& out) {
  HostCharacter* me = HostCharacter::me();
  if (!me) return false;
  int64_t bestD = -1;
  for (const HostMonster& m : HostGameScreen::monsters) {
    if (!isTargetMonster(m)) continue;
    int64_t d = distance2(me->x, me->y, m.x, m.y);
    if (bestD < 0 || d < bestD) bestD = d, out = {false, m.mobId, m.x, m.y};
  }
  if (settings.tsPlayer) {
    // Only a player who accepted a duel is fair game; the server refuses any other anyway.
    for (const HostCharacter& c : HostGameScreen::charsInMap) {
      if (c.charId == me->charId || c.charId != HostDuel::opponentId || c.hp <= 1) continue;
      int64_t d = distance2(me->x, me->y, c.x, c.y);
      // Compared with the nearest monster's distance too: the opponent is taken only when strictly
      // nearer, so a tie leaves the monster.
      if (bestD < 0 || d < bestD) bestD = d, out = {true, c.charId, c.x, c.y};
    }
  }
  return bestD >= 0;
}

// Steps down one tile at a time from y, or from 0 when y is negative, and rounds the hit down to
// its tile's upper edge. With tiles of 24, a hit at 100 gives 96. If no ground lies below, y comes
// back unchanged.
int HostMobHunter::groundBelow(int x, int y) {
  for (int py = std::max(y, 0); py < HostTileMap::pixelHeight; py += HostTileMap::TILE_SIZE)
    if (HostTileMap::tileTypeAt(x, py, HostTileMap::T_TOP)) return py / HostTileMap::TILE_SIZE * HostTileMap::TILE_SIZE;
  return y;
}

// Keeps the indices of pickable items between calls, so the full filter pass runs only when
// something it depends on has changed. The returned pointer leads into itemsOnMap and must not be
// kept once that vector changes.
HostItemMap* HostMobHunter::nextPick() {
  std::vector<HostItemMap>& items = HostGameScreen::itemsOnMap;
  HostCharacter* me = HostCharacter::me();
  int charId = me ? me->charId : -1;
  HostHunterPickList& p = pickList_;
  // Everything canPick() reads apart from the attempts has to be part of this test; a new input
  // left out would leave a stale list in use.
  if (p.itemsStamp != HostGameScreen::itemsStamp || p.itemsSize != items.size() || p.itemsData != items.data() ||
      p.templatesStamp != HostItemTemplates::stamp() || p.charId != charId || !(p.settings == settings)) {
    p.indices.clear();
    for (size_t i = 0; i < items.size(); ++i)
      if (canPick(items[i])) p.indices.push_back(static_cast<uint32_t>(i));
    p.next = 0;
    p.itemsStamp = HostGameScreen::itemsStamp, p.itemsSize = items.size(), p.itemsData = items.data();
    p.templatesStamp = HostItemTemplates::stamp(), p.charId = charId;
    if (!(p.settings == settings)) p.settings = settings;
    ++p.builds;
  }
  // Nothing but the hunter's own attempts changes an item without a new list, and attempts only
  // grow, so an item that fails now fails until the list is made again.
  while (p.next < p.indices.size()) {
    HostItemMap& item = items[p.indices[p.next]];
    if (canPick(item)) return &item;
    // Only a failing item is passed over. One that still qualifies is returned again on the next
    // call.
    ++p.next;
  }
  return nullptr;
}

// Does at most one paused action per call, in the order bean, item, attack. Each sets waitUntilMs,
// which holds back all three.
void HostMobHunter::update() {
  HostCharacter* me = HostCharacter::me();
  if (!me || me->isDead()) return;
  // The return trip moves the character and picks on its own; the hunter keeps out of its way.
  if (HostTaskRunner::isRunning(kGoBackTask)) return;
  int64_t now = HostClock::nowMillis();
  if (now < waitUntilMs) return;
  HostRequests& rq = HostRequests::instance();

  if (needsBean(*me)) {
    // With no bean in the bag the hunter carries on with items and attacks.
    if (int bag = beanBagIndex(*me); bag >= 0) {
      rq.useItem(0, 1, bag, -1);
      waitUntilMs = now + kBeanPauseMs;
      return;
    }
  }
  if (HostItemMap* item = nextPick()) {
    // The reach is a box, tested on each axis separately. With isPickItemsDis set, the request
    // goes out from where the character stands.
    bool near = std::abs(item->x - me->x) <= kPickReach && std::abs(item->y - me->y) <= kPickReach;
    if (!near && !settings.isPickItemsDis) HostModTools::moveTo(item->x, item->y);
    // Counted when asked, whatever the server answers; this is what lets the attempt limit end the
    // tries for an item.
    ++item->pickAttempts;
    rq.pickItem(item->itemMapID);
    waitUntilMs = now + kPickPauseMs;
    return;
  }
  // tanSat governs attacks only; beans and items are handled without it.
  if (!settings.tanSat) return;
  HostHuntTarget target;
  if (!chooseTarget(target)) return;
  if (settings.telePem && (std::abs(target.x - me->x) > kTeleX || std::abs(target.y - me->y) >= kTeleY)) {
    int y = settings.vuotDiaHinh ? groundBelow(target.x, target.y) : target.y;
    HostModTools::moveTo(target.x, y);
  }
  int k = bestSkill();
  // No pause is set here, so the next update looks for a ready skill again.
  if (k < 0) return;
  HostSkillSlot& skill = skills[static_cast<size_t>(k)];
  // The cooldown that bestSkill() checks starts from this local time, without waiting for an
  // answer.
  skill.lastUseMs = now;
  lastTarget = target;
  lastSkill = skill.templateId;
  if (attack) attack(target, skill.templateId);
  waitUntilMs = now + kAttackPauseMs;
}

void HostMobHunter::cancelGoBack() { HostTaskRunner::cancel(kGoBackTask); }
