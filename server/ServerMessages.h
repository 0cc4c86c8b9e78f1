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
constexpr int8_t RETURN_HOME = -15;   // a dead character asks to be sent home
constexpr int8_t DEV_CONTROL = -120;  // also server to client: the control's answer
constexpr int8_t WELFARE = 103;       // also server to client: the welfare data
constexpr int8_t NEWS = 104;          // also server to client: the news data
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
constexpr int8_t VIP_CHAT = -26;
constexpr int8_t CLAN_MESSAGE = -51;
constexpr int8_t CAPTCHA = -76;
// MAGIC_TREE (-34) and MAP_SELECT (-91) also go server to client: the tree's state, the capsule's list.
}  // namespace ServerCmd

// One entry of the clan's message board as the server keeps it.
struct ServerClanMessage {
  int type = 0;  // 0 chat, 1 bean request, 2 join request
  int id = 0;
  int playerId = 0;
  std::string playerName;
  int role = 2;
  int64_t timeSec = 0;          // Unix seconds
  std::string text;             // chat
  int color = 0;                // chat: non-zero = red
  int received = 0, asked = 0;  // bean request
  bool upToTop = false;
};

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
ServerOut vipChat(const std::string& line);
ServerOut magicTree(bool updating, int beans);
// The map-transport list: u8 count, then the entries' texts.
ServerOut mapTransList(const std::vector<std::string>& entries);
// -51 kind 0 (one new message).
ServerOut clanMessage(const ServerClanMessage& m);
// -51 kind 1: the board, newest first (at most 32767 entries).
ServerOut clanHistory(const std::vector<ServerClanMessage>& newestFirst);
// Captcha steps: 0 shows the creature with the picture at picturePath, 1 its attack, 2 solved.
ServerOut captcha(int step, const std::string& picturePath);
ServerOut devControlReply(bool ok, const std::string& text);

// The progress that a tab counts, for this character.
int64_t progressOf(const ServerWelfareTab& tab, const ServerCharacter& c);
// Whether a free milestone may be claimed now (tab id 1 wants the exact count).
bool freeClaimAllowed(int tabId, int64_t progress, int target);
}  // namespace ServerMessages
