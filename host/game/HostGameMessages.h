// The host's decoders of the game server's own messages (login reply, the player, money, bag, map
// information, info lines, positions) and its login request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/game/HostItem.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostMessage.h"

struct HostMonster;
struct HostItemMap;

class HostGameMessages {
 public:
  // Registers every decoder below with HostDispatcher.
  static void registerHandlers();
  // Login request: account and password as texts. The password is not kept.
  static void sendLogin(const std::string& account, const std::string& password);

  static void onLoginFailed(HostMessage& msg);
  static void onPlayerInfo(HostMessage& msg);
  static void onMoney(HostMessage& msg);
  static void onCharStats(HostMessage& msg);
  static void onBag(HostMessage& msg);
  static void onMapInfo(HostMessage& msg);
  static void onInfo(HostMessage& msg);
  static void onPosition(HostMessage& msg);
  static void onMapItemRemoved(HostMessage& msg);
  // Every VIP chat line goes to the toolkit (boss lines).
  static void onVipChat(HostMessage& msg);
  static void onMagicTree(HostMessage& msg);
  static void onCaptcha(HostMessage& msg);
  static void onDevControlReply(HostMessage& msg);

  // The return-to-town request of a dead character (the toolkit's requestReturnHome).
  static void sendReturnHome();
  // A dev control command for a server started to accept them.
  static void sendDevControl(const std::string& words);

  // An item record: s16 template, s32 quantity, str info, str content, u8 option count, options (u8 id,
  // s32 param). An option count that the bytes left cannot hold fails before any option is read.
  static HostItemPtr readItem(HostReader& r);
  // A monster record (s32 id, s16 template, x, y, s32 HP, HP max, bool super) and a ground item record
  // (s16 id, template, x, y, s32 owner), as the map information and the fight messages carry them.
  static HostMonster readMonster(HostReader& r);
  static HostItemMap readGroundItem(HostReader& r);

  static inline bool loggedIn = false;   // the player's record has arrived
  static inline uint64_t logins = 0;     // player records so far: one more for each login
  static inline std::string loginError;  // the server's last refusal text
  // Runs after a map has been entered (the game screen is shown by the client).
  static inline std::function<void()> onMapEntered;
  static inline std::function<void(const std::string&)> onLoginRefused;
  static inline bool lastControlOk = false;  // the last dev control answer
  static inline std::string lastControlReply;
};
