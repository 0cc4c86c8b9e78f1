// HostTrade: the trade the server has open for the player after a trade request was accepted: the
// partner, both offers and both confirmations as the server last told them, and the trade requests
// (the player's whole offer, the confirmation of the offers seen, the cancel). The trade window
// (HostTradeWindow) shows it on the side panel; the bag and money change only by the server's
// messages after the trade is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/game/HostItem.h"

class HostMessage;

// One item of an offer.
struct HostTradeEntry {
  int bagIndex = -1;  // the slot of the player's bag; -1 for a server player's item
  HostItemPtr item;   // with the offered quantity
};

// What one side of the trade offers, and whether it has confirmed the offers.
struct HostTradeOffer {
  std::vector<HostTradeEntry> items;
  int64_t coin = 0;
  bool confirmed = false;
};

class HostTrade {
 public:
  using Entry = HostTradeEntry;
  using Offer = HostTradeOffer;
  static constexpr int kMaxItems = 10;  // per side, as the server takes them

  static inline int tradeId = 0;  // 0: no trade open; set by onOpen, cleared when the trade ends
  static inline int partnerId = 0;
  static inline std::string partnerName;
  static inline int revision = 0;      // of the offers last heard; a confirmation names it
  static inline Offer mine, partners;  // as the server holds them (mine also as just sent)

  static bool isOpen() { return tradeId != 0; }
  static void registerHandlers();
  static void unregisterHandlers();
  // -70: s32 trade, s32 partner, str name. Opens the trade window.
  static void onOpen(HostMessage& msg);
  // -71: s32 trade, s32 revision, both offers. Both confirmations are cleared.
  static void onOffers(HostMessage& msg);
  // -72: s32 trade, s32 revision, bool mine, bool partner's.
  static void onConfirms(HostMessage& msg);
  // -73: s32 trade, str why; -74: s32 trade, bool moved, str text. The window closes, the text shows.
  static void onCancelled(HostMessage& msg);
  static void onDone(HostMessage& msg);

  // The requests; nothing is sent without an open trade. Each offer change sends the whole offer.
  // offerItem adds the slot or changes its quantity.
  static void offerItem(int bagIndex, int quantity);
  static void withdrawItem(int bagIndex);
  static void offerCoin(int64_t coin);
  // Confirms the offers of the last revision heard; the host's please-wait shows until the answer.
  static void confirm();
  static void cancel();
  // How many of the slot the player offers; 0 when none.
  static int offered(int bagIndex);
  // Forgets the trade and closes its window (the connection is gone; the server has ended it).
  static void reset();

 private:
  static void sendOffer();
  static void end(const std::string& text);
};
