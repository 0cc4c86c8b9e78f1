// Encoders of the trade messages.
#include "server/TradeMessages.h"

#include "host/net/HostWriter.h"

namespace {

// Turns trade events into messages, writing fields in a fixed order that the reader must follow
// exactly. Each message starts with the trade id, and those about offers and confirmations add the
// revision, which the client sends back when it confirms.
void writeOffer(HostWriter& w, const ServerTradeOffer& o) {
  // The world holds an offer to its limit, far below a u8.
  w.writeByte(static_cast<int>(o.items.size()));
  // Items of a server player carry -1 as their bag index.
  for (const auto& it : o.items) {
    w.writeByte(it.bagIndex);
    ServerMessages::writeItem(w, it.item);
  }
  w.writeLong(o.coin);
}

}  // namespace

ServerOut TradeMessages::open(int tradeId, int partnerId, const std::string& partnerName) {
  ServerOut o{HostCmd::TRADE_OPEN, {}};
  HostWriter w(o.payload);
  w.writeInt(tradeId);
  w.writeInt(partnerId);
  w.writeUTF(partnerName);
  return o;
}

// Written for one recipient: its own offer comes first, so the two players get the same offers in
// opposite order.
ServerOut TradeMessages::offers(int tradeId, int revision, const ServerTradeOffer& mine,
                                const ServerTradeOffer& partners) {
  ServerOut o{HostCmd::TRADE_OFFER, {}};
  HostWriter w(o.payload);
  w.writeInt(tradeId);
  w.writeInt(revision);
  writeOffer(w, mine);
  writeOffer(w, partners);
  return o;
}

ServerOut TradeMessages::confirms(int tradeId, int revision, bool mine, bool partners) {
  ServerOut o{HostCmd::TRADE_CONFIRM, {}};
  HostWriter w(o.payload);
  w.writeInt(tradeId);
  w.writeInt(revision);
  w.writeBoolean(mine);
  w.writeBoolean(partners);
  return o;
}

ServerOut TradeMessages::cancelled(int tradeId, const std::string& why) {
  ServerOut o{HostCmd::TRADE_CANCEL, {}};
  HostWriter w(o.payload);
  w.writeInt(tradeId);
  w.writeUTF(why);
  return o;
}

// With moved false, text tells why the trade failed.
ServerOut TradeMessages::done(int tradeId, bool moved, const std::string& text) {
  ServerOut o{HostCmd::TRADE_DONE, {}};
  HostWriter w(o.payload);
  w.writeInt(tradeId);
  w.writeBoolean(moved);
  w.writeUTF(text);
  return o;
}
