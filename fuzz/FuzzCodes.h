// The codes the fuzz targets' records pick by their selector, shared with make_corpus so that the
// seeds name the same codes: each message the host decodes and each request the server reads has
// records of its own, and not only the rare "any code" one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/net/HostCommandCodes.h"

namespace FuzzCodes {

// The selector's low 5 bits pick a code of a table; this one means the code in the first payload byte.
inline constexpr int kAnyCode = 31;

// The host's game messages (a monster standing again reads the map information's monster record).
inline constexpr int8_t kHostMessages[] = {HostCmd::LOGIN_FAILED, HostCmd::PLAYER_INFO,   HostCmd::MONEY,
                                           HostCmd::CHAR_STATS,   HostCmd::BAG,           HostCmd::MAP_INFO,
                                           HostCmd::INFO,         HostCmd::POSITION,      HostCmd::MAP_ITEM_REMOVED,
                                           HostCmd::VIP_CHAT,     HostCmd::MAGIC_TREE,    HostCmd::CAPTCHA,
                                           HostCmd::DEV_CONTROL,  HostCmd::SKILL_LIST,    HostCmd::EXPERIENCE,
                                           HostCmd::MONSTER_HURT, HostCmd::MONSTER_DIED,  HostCmd::ITEM_DROPPED,
                                           HostCmd::MONSTER_HIT,  HostCmd::PLAYER_ENTER,  HostCmd::PLAYER_MOVE,
                                           HostCmd::PLAYER_LEAVE, HostCmd::INVITATION,    HostCmd::TUTORIAL,
                                           HostCmd::DUEL_STATE,   HostCmd::PLAYER_HURT,   HostCmd::TRADE_OPEN,
                                           HostCmd::TRADE_OFFER,  HostCmd::TRADE_CONFIRM, HostCmd::TRADE_CANCEL,
                                           HostCmd::TRADE_DONE};

// The dev server's requests; the dev control last.
inline constexpr int8_t kServerRequests[] = {HostCmd::LOGIN,
                                             HostCmd::CHAR_MOVE,
                                             HostCmd::PICK_ITEM,
                                             HostCmd::CHANGE_MAP,
                                             HostCmd::MAP_OFFLINE,
                                             HostCmd::MAGIC_TREE,
                                             HostCmd::FINISH_LOAD_MAP,
                                             HostCmd::ITEM_USE,
                                             HostCmd::MAP_SELECT,
                                             HostCmd::TRANSPORT,
                                             HostCmd::CHANGE_ZONE,
                                             HostCmd::WELFARE,
                                             HostCmd::NEWS,
                                             HostCmd::CLAIM,
                                             HostCmd::RETURN_HOME,
                                             HostCmd::ATTACK,
                                             HostCmd::TRADE_OFFER,
                                             HostCmd::TRADE_CONFIRM,
                                             HostCmd::TRADE_CANCEL,
                                             HostCmd::CAPTCHA_ANSWER,
                                             HostCmd::PLAYER_CHAT,
                                             HostCmd::INVITATION_ACCEPT,
                                             HostCmd::INVITE_SEND,
                                             HostCmd::CLAN_REQUEST,
                                             HostCmd::DEV_CONTROL};

static_assert(std::size(kHostMessages) <= kAnyCode && std::size(kServerRequests) <= kAnyCode,
              "the tables fit the selector's low 5 bits");

// The selector index of cmd in a table; kAnyCode when it has none.
template <size_t N>
constexpr int selectorOf(const int8_t (&table)[N], int8_t cmd) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == cmd) return static_cast<int>(i);
  return kAnyCode;
}

}  // namespace FuzzCodes
