// Encoders of the dev server's fight messages.
#include "server/CombatMessages.h"

#include <algorithm>

#include "host/net/HostWriter.h"

// Turns fight results into messages: a function picks the command code, lets a HostWriter fill the
// payload field by field and returns the finished ServerOut. The fields carry no tags, so the
// order and width of the writes are the format, and the reader must follow them exactly. Nothing
// is kept between calls and nothing is sent; who receives a message is up to the caller.
ServerOut CombatMessages::skillList(const ServerContent& content, const ServerCharacter& c) {
  ServerOut o{HostCmd::SKILL_LIST, {}};
  HostWriter w(o.payload);
  int n = 0;
  // The count stands before the entries, so it takes a pass of its own with the same level test as
  // the loop below: with minLevel 1, 5 and 10, level 5 gives 2.
  for (const auto& s : content.skills) n += c.level >= s.minLevel ? 1 : 0;
  w.writeByte(std::min(n, 255));  // the content holds at most 255 skills
  for (const auto& s : content.skills) {
    if (c.level < s.minLevel) continue;
    w.writeByte(s.templateId);
    w.writeUTF(s.name);
    w.writeInt(s.damage);
    w.writeShort(s.range);
    w.writeInt(s.mpCost);
    w.writeInt(s.cooldownMs);
  }
  return o;
}

ServerOut CombatMessages::experience(const ServerCharacter& c, int64_t expForNext) {
  ServerOut o{HostCmd::EXPERIENCE, {}};
  HostWriter w(o.payload);
  w.writeShort(c.level);
  w.writeLong(c.exp);
  w.writeLong(expForNext);
  return o;
}

ServerOut CombatMessages::monsterHurt(int mobId, int hp, int damage, int charId, int skillId) {
  ServerOut o{HostCmd::MONSTER_HURT, {}};
  HostWriter w(o.payload);
  w.writeInt(mobId);
  w.writeInt(hp);
  w.writeInt(damage);
  w.writeInt(charId);
  w.writeByte(skillId);
  return o;
}

ServerOut CombatMessages::monsterDied(int mobId, int killerId) {
  ServerOut o{HostCmd::MONSTER_DIED, {}};
  HostWriter w(o.payload);
  w.writeInt(mobId);
  w.writeInt(killerId);
  return o;
}

// Also sent again for a drop already lying there when its owner's time runs out, then with owner
// -1.
ServerOut CombatMessages::itemDropped(const ServerMapItemView& item) {
  ServerOut o{HostCmd::ITEM_DROPPED, {}};
  HostWriter w(o.payload);
  ServerMessages::writeGroundItem(w, item);
  return o;
}

ServerOut CombatMessages::monsterStands(const ServerMonsterView& m) {
  ServerOut o{HostCmd::MONSTER_STANDS, {}};
  HostWriter w(o.payload);
  ServerMessages::writeMonster(w, m);
  return o;
}

// Damage goes before the hp left, the other way round than in monsterHurt.
ServerOut CombatMessages::monsterHit(int mobId, int charId, int damage, int hpLeft) {
  ServerOut o{HostCmd::MONSTER_HIT, {}};
  HostWriter w(o.payload);
  w.writeInt(mobId);
  w.writeInt(charId);
  w.writeInt(damage);
  w.writeInt(hpLeft);
  return o;
}

ServerOut CombatMessages::duelState(int8_t state, int opponent, const std::string& opponentName, int winner) {
  ServerOut o{HostCmd::DUEL_STATE, {}};
  HostWriter w(o.payload);
  w.writeByte(state);
  w.writeInt(opponent);
  w.writeUTF(opponentName);
  w.writeInt(winner);
  return o;
}

ServerOut CombatMessages::playerHurt(int target, int hp, int hpMax, int damage, int attacker, int skillId) {
  ServerOut o{HostCmd::PLAYER_HURT, {}};
  HostWriter w(o.payload);
  w.writeInt(target);
  w.writeInt(hp);
  w.writeInt(hpMax);
  w.writeInt(damage);
  w.writeInt(attacker);
  w.writeByte(skillId);
  return o;
}
