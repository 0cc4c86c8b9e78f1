// HostCommandCodes: every command code of the game protocol, shared by the client's host, the dev
// server, the fuzzers, the tests and the benchmarks, so that a code is written down once. Each line
// says which way the message goes and what its payload holds; docs/protocol.md has the field tables.
#pragma once

#include <cstdint>

namespace HostCmd {
// Account.
constexpr int8_t LOGIN = -101;         // to server: str account, str password
constexpr int8_t LOGIN_FAILED = -102;  // to client: str reason (also the farewell before a close)

// The player.
constexpr int8_t PLAYER_INFO = -30;  // to client: the character, its stats, money and bag
constexpr int8_t MONEY = -31;        // to client: s64 gems, s64 bound gems, s64 Coin
constexpr int8_t CHAR_STATS = -32;   // to client: s32 HP, HP max, MP, MP max
constexpr int8_t BAG = -36;          // to client: u8 slot count, then each slot: bool filled, item record
constexpr int8_t ITEM_USE = -43;     // to server: s8 type, s8 where, s8 bag index, s16 template if index -1
constexpr int8_t RETURN_HOME = -15;  // to server: empty; a dead character is sent home

// The map and moving on it.
constexpr int8_t MAP_INFO = -24;          // to client: the map, its tiles, exits, NPCs, monsters, ground items
constexpr int8_t POSITION = -8;           // to client: s16 x, s16 y (a correction)
constexpr int8_t MAP_ITEM_REMOVED = -19;  // to client: s16 ground item id
constexpr int8_t CHAR_MOVE = -7;          // to server: s16 x, s16 y
constexpr int8_t PICK_ITEM = -20;         // to server: s16 ground item id
constexpr int8_t CHANGE_MAP = -23;        // to server: empty; leave by the online exit under the player
constexpr int8_t MAP_OFFLINE = -33;       // to server: empty; leave by the offline exit
constexpr int8_t FINISH_LOAD_MAP = -39;   // to server: empty; the client has loaded the map
constexpr int8_t CHANGE_ZONE = 21;        // to server: s8 zone
constexpr int8_t MAP_SELECT = -91;        // to server: s8 chosen index; to client: u8 count, str each
constexpr int8_t TRANSPORT = -105;        // to server: empty (transport now); to client: s16 seconds, s8 type

// Texts and boards.
constexpr int8_t INFO = -25;          // to client: str text
constexpr int8_t VIP_CHAT = -26;      // to client: str line (boss announcements and kills)
constexpr int8_t CLAN_MESSAGE = -51;  // to client: s8 kind, then one message or the board's history
constexpr int8_t CLAN_INFO = -52;     // to client: str clan name (empty: none), s8 the player's role (-1: none)
constexpr int8_t CLAN_REQUEST =
    -53;                         // to server: s8 action: 0 chat (str), 1 give a bean / 2 answer a join (s32 id, bool)
constexpr int8_t CAPTCHA = -76;  // to client: s8 step: 0 show (str picture path), 1 attack, 2 solved
constexpr int8_t CAPTCHA_ANSWER = -77;  // to server: str the keys typed for the captcha shown
constexpr int8_t MAGIC_TREE = -34;      // to server: s8 action; to client: bool upgrading, u8 beans
constexpr int8_t TUTORIAL = -78;        // to client: s16 main task, s8 step (-1: done), s8 step count, str text

// The feature hub.
constexpr int8_t WELFARE = 103;  // to server: empty; to client: the welfare tabs and milestones
constexpr int8_t NEWS = 104;     // to server: empty; to client: the news articles
constexpr int8_t CLAIM = 105;    // to server: s32 milestone index; nothing comes back with this code

// Fights.
constexpr int8_t ATTACK = -60;          // to server: s8 skill, s8 target kind (0 monster, 1 player), s32 target
constexpr int8_t SKILL_LIST = -61;      // to client: u8 count, then each skill: s8 id, str name, figures
constexpr int8_t EXPERIENCE = -62;      // to client: s16 level, s64 experience, s64 for the next level
constexpr int8_t MONSTER_HURT = -63;    // to client: s32 monster, s32 HP, s32 damage, s32 attacker, s8 skill
constexpr int8_t MONSTER_DIED = -64;    // to client: s32 monster, s32 killer
constexpr int8_t ITEM_DROPPED = -65;    // to client: a ground item record (a drop, or its new owner)
constexpr int8_t MONSTER_STANDS = -66;  // to client: a monster record (it stands again)
constexpr int8_t MONSTER_HIT = -67;     // to client: s32 monster, s32 character, s32 damage, s32 HP left

// Who else is on the map: other clients' characters and the server's own players.
constexpr int8_t PLAYER_ENTER =
    -80;  // to client: s32 id, str name, s8 race, s16 level, s16 x, y, s32 HP, HP max, str clan
constexpr int8_t PLAYER_MOVE = -81;   // to client: s32 id, s16 x, s16 y
constexpr int8_t PLAYER_LEAVE = -82;  // to client: s32 id
constexpr int8_t INVITATION =
    -84;  // to client: s32 invitation id, s8 kind (0 clan, 1 duel, 2 trade), s32 from, str text
constexpr int8_t INVITATION_ACCEPT = -85;  // to server: s32 invitation id
constexpr int8_t PLAYER_CHAT = -83;        // to server: str text (said on the map); to client: s32 id, str text
constexpr int8_t INVITE_SEND = -86;        // to server: s8 kind (0 clan, 1 duel, 2 trade), s32 target player
constexpr int8_t DUEL_STATE =
    -87;  // to client: s8 state (0 started, 1 ended), s32 opponent, str opponent's name, s32 winner (-1 none)
constexpr int8_t PLAYER_HURT =
    -88;  // to client: s32 character, s32 HP, s32 HP max, s32 damage, s32 attacker, s8 skill (-1 none)

// A trade between two players, after a trade request was accepted: each side offers bag items and Coin,
// both confirm the same revision of the offers, and the server moves everything at once or nothing.
constexpr int8_t TRADE_OPEN = -70;  // to client: s32 trade, s32 partner, str partner's name
// To server: s32 trade, u8 count, each s8 bag index and s32 quantity, then s64 Coin (the sender's whole
// offer). To client: s32 trade, s32 revision, the player's offer then the partner's, each u8 count, per
// item s8 bag index and an item record, then s64 Coin; both confirmations are cleared.
constexpr int8_t TRADE_OFFER = -71;
// To server: s32 trade, s32 revision seen. To client: s32 trade, s32 revision, bool mine, bool partner's.
constexpr int8_t TRADE_CONFIRM = -72;
constexpr int8_t TRADE_CANCEL = -73;  // to server: s32 trade; to client: s32 trade, str why
constexpr int8_t TRADE_DONE = -74;    // to client: s32 trade, bool moved, str text

// Development.
constexpr int8_t DEV_CONTROL = -120;  // to server: str words; to client: bool ok, str reply
}  // namespace HostCmd
