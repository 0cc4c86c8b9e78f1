// The decoders of the server messages that fill the screens: -105 starts the transport screen,
// -51 adds clan messages (one, or the clan's history) to the clan board.
#pragma once

#include "host/net/HostCommandCodes.h"
#include "host/net/HostMessage.h"
#include "screens/ClanMessage.h"

class ScreenDecoders {
 public:
  static constexpr int8_t CMD_TRANSPORT = HostCmd::TRANSPORT;
  static constexpr int8_t CMD_CLAN_MESSAGE = HostCmd::CLAN_MESSAGE;
  // Kinds of a -51 message (its first byte).
  static constexpr int8_t CLAN_ONE = 0;      // one new message, put at the top
  static constexpr int8_t CLAN_HISTORY = 1;  // s16 count, then that many messages in board order

  // Registers both decoders with HostDispatcher.
  static void registerHandlers();

  // -105: s16 maxTime, s8 type.
  static void onTransport(HostMessage& msg);
  // -51: s8 kind, then one record, or an s16 count and that many records.
  static void onClanMessage(HostMessage& msg);
  // One clan message record; upToTop tells whether the entry moves to the top when it replaces one.
  static ClanMessagePtr readClanMessage(HostReader& r, bool& upToTop);
};
