// ServerMessages: the command codes of the dev server and the encoders of the messages it sends.
// Every count is checked against its wire width here, so no encoder can emit a field that wraps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/ServerContent.h"

namespace ServerCmd {
// Client to server.
constexpr int8_t LOGIN = -101;
constexpr int8_t CHAR_MOVE = -7;
constexpr int8_t PICK_ITEM = -20;
constexpr int8_t CHANGE_MAP = -23;
constexpr int8_t MAP_OFFLINE = -33;
constexpr int8_t MAGIC_TREE = -34;
constexpr int8_t FINISH_LOAD_MAP = -39;
constexpr int8_t ITEM_USE = -43;
constexpr int8_t MAP_SELECT = -91;
constexpr int8_t TRANSPORT = -105;  // also server to client: the trip starts
constexpr int8_t CHANGE_ZONE = 21;
constexpr int8_t WELFARE = 103;  // also server to client: the welfare data
constexpr int8_t NEWS = 104;     // also server to client: the news data
constexpr int8_t CLAIM = 105;
// Server to client.
constexpr int8_t LOGIN_FAILED = -102;
constexpr int8_t PLAYER_INFO = -30;
constexpr int8_t MONEY = -31;
constexpr int8_t CHAR_STATS = -32;
constexpr int8_t BAG = -36;
constexpr int8_t MAP_INFO = -24;
constexpr int8_t INFO = -25;
constexpr int8_t POSITION = -8;
constexpr int8_t MAP_ITEM_REMOVED = -19;
}  // namespace ServerCmd

struct ServerOut {
  int8_t cmd = 0;
  std::vector<uint8_t> payload;
};

// A ground item as one zone sees it.
struct ServerMapItemView {
  int itemMapId = 0;
  int templateId = 0;
  int x = 0, y = 0;
  int ownerId = -1;
};

namespace ServerMessages {
ServerOut info(const std::string& text);
ServerOut loginFailed(const std::string& text);
ServerOut playerInfo(const ServerCharacter& c);
ServerOut money(const ServerCharacter& c);
ServerOut charStats(const ServerCharacter& c);
ServerOut bag(const ServerCharacter& c);
ServerOut position(int x, int y);
ServerOut mapInfo(const ServerMap& m, int zone, int x, int y, const std::vector<ServerMapItemView>& items,
                  const ServerContent& content);
ServerOut mapItemRemoved(int itemMapId);
ServerOut transportStart(int seconds, int type);
// The player's welfare data. Milestones are numbered across all tabs: a tab's list starts with
// skipped entries up to its first milestone's number, so the index the client sends back names one
// milestone of one tab.
ServerOut welfare(const ServerContent& content, const ServerCharacter& c);
ServerOut news(const ServerContent& content);

// The progress that a tab counts, for this character.
int64_t progressOf(const ServerWelfareTab& tab, const ServerCharacter& c);
// Whether a free milestone may be claimed now (tab id 1 wants the exact count).
bool freeClaimAllowed(int tabId, int64_t progress, int target);
}  // namespace ServerMessages
