// TradeMessages: the encoders of a trade between two players: its opening, the offers, the
// confirmations, its cancelling and its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/net/HostCommandCodes.h"
#include "server/ServerMessages.h"

// What one side of a trade offers: bag items (the slot and what it held, with the offered quantity)
// and Coin. A server player's items have no slot (-1).
struct ServerTradeOffer {
  struct Item {
    int bagIndex = -1;
    ServerItem item;
  };
  std::vector<Item> items;
  int64_t coin = 0;
};

namespace TradeMessages {
ServerOut open(int tradeId, int partnerId, const std::string& partnerName);
ServerOut offers(int tradeId, int revision, const ServerTradeOffer& mine, const ServerTradeOffer& partners);
ServerOut confirms(int tradeId, int revision, bool mine, bool partners);
ServerOut cancelled(int tradeId, const std::string& why);
ServerOut done(int tradeId, bool moved, const std::string& text);
}  // namespace TradeMessages
