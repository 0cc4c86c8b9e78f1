// ServerMessages: the encoders of the messages the dev server sends.
// Every count is checked against its wire width here, so no encoder can emit a field that wraps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/net/HostCommandCodes.h"
#include "server/ServerContent.h"

class HostWriter;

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

// A living monster as one zone sees it.
struct ServerMonsterView {
  int mobId = 0;
  int templateId = 0;
  int x = 0, y = 0;
  int hp = 0, hpMax = 0;
  bool isSuper = false;
};

namespace ServerMessages {
ServerOut info(const std::string& text);
// An item record: s16 template, s32 quantity, str info, str content, u8 option count, options.
void writeItem(HostWriter& w, const ServerItem& it);
ServerOut loginFailed(const std::string& text);
ServerOut playerInfo(const ServerCharacter& c);
ServerOut money(const ServerCharacter& c);
ServerOut charStats(const ServerCharacter& c);
ServerOut bag(const ServerCharacter& c);
ServerOut position(int x, int y);
// Without monsters, the map's spawns stand at full HP.
ServerOut mapInfo(const ServerMap& m, int zone, int x, int y, const std::vector<ServerMapItemView>& items,
                  const ServerContent& content, const std::vector<ServerMonsterView>* monsters = nullptr);
// One monster record of the map information (also the record of a monster that stands up again).
void writeMonster(HostWriter& w, const ServerMonsterView& m);
// One ground item record of the map information (also the record of a drop).
void writeGroundItem(HostWriter& w, const ServerMapItemView& item);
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
// The player's clan and role in it (-1 and an empty name: none).
ServerOut clanInfo(const std::string& clanName, int role);
ServerOut clanHistory(const std::vector<ServerClanMessage>& newestFirst);
// Captcha steps: 0 shows the creature with the picture at picturePath, 1 its attack, 2 solved.
ServerOut captcha(int step, const std::string& picturePath);
ServerOut devControlReply(bool ok, const std::string& text);

// The progress that a tab counts, for this character.
int64_t progressOf(const ServerWelfareTab& tab, const ServerCharacter& c);
// Whether a free milestone may be claimed now (tab id 1 wants the exact count).
bool freeClaimAllowed(int tabId, int64_t progress, int target);
}  // namespace ServerMessages
