// CombatMessages: the encoders of the dev server's fights: attacks, monsters' hits, deaths and
// returns, drops, skills and experience.
#pragma once

#include <cstdint>
#include <string>

#include "host/net/HostCommandCodes.h"
#include "server/ServerContent.h"
#include "server/ServerMessages.h"

namespace CombatMessages {
// The skills the character knows, in content order.
ServerOut skillList(const ServerContent& content, const ServerCharacter& c);
ServerOut experience(const ServerCharacter& c, int64_t expForNext);
ServerOut monsterHurt(int mobId, int hp, int damage, int charId, int skillId);
ServerOut monsterDied(int mobId, int killerId);
ServerOut itemDropped(const ServerMapItemView& item);
ServerOut monsterStands(const ServerMonsterView& m);
ServerOut monsterHit(int mobId, int charId, int damage, int hpLeft);
// A duel started (state 0, winner -1) or ended (state 1).
ServerOut duelState(int8_t state, int opponent, const std::string& opponentName, int winner);
ServerOut playerHurt(int target, int hp, int hpMax, int damage, int attacker, int skillId);
}  // namespace CombatMessages
