// HostRequests: the requests the client sends to the game server. Each builds a message and hands it to
// the connection; a send that fails is logged and swallowed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/net/HostCommandCodes.h"
#include "host/net/HostConnection.h"
#include "host/net/HostMessage.h"

class HostRequests {
 public:
  static HostRequests& instance();

  // Item use: s8 type, s8 where, s8 bag index, and an s16 template id only when the index is -1.
  // Nothing is sent while the character is dead (state 14).
  void useItem(int type, int where, int index, int templateId);
  void requestChangeMap();                       // -23, empty
  void getMapOffline();                          // -33, empty
  void magicTree(int action);                    // -34, s8 action
  void requestChangeZone(int zone, int unused);  // 21, s8 zone
  void charMove();                               // -7, s16 x, s16 y of the player's character
  void pickItem(int itemMapID);                  // -20, s16 id
  void finishLoadMap();                          // -39, empty
  void requestMapSelect(int index);              // -91, s8 index
  void transportNow();                           // -105, empty
  // -60: s8 skill template id, s8 target kind (0 monster, 1 player), s32 target id. Not while dead.
  void attack(int skillTemplateId, int targetKind, int targetId);
  void captchaAnswer(const std::string& answer);  // -77, str the keys typed
  // Sends msg and releases it; a failure is logged and swallowed.
  void sendFeatureMessage(HostMessagePtr msg);
  void send(HostMessagePtr msg) { sendFeatureMessage(std::move(msg)); }

 private:
  // The host's own requests are built in one message kept for them (the connection copies what it
  // sends), so an attack or a step sent in a frame allocates nothing once its storage has grown.
  template <class Build>
  void request(int8_t cmd, Build build);
  void sendNow(const HostMessage& msg);

  HostMessage scratch_{0};
  bool building_ = false;  // a request made while one is sent (from the hook) gets a message of its own
};
