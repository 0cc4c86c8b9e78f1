// Trades between two players: opened by an accepted trade request; each side changes its offer, both
// confirm, and then everything moves at once, checked against the bags as they are, or nothing moves.
#include <algorithm>
#include <limits>

#include "host/util/HostLog.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

// Runs a trade from opening to its end, with the state in two maps: trades_ holds each trade by
// id, and tradeOf_ leads from a character to its trade's id. openTrade fills both, tradeOffer
// replaces one side's offer and clears the confirmations, and tradeConfirm hands over to
// completeTrade once both sides agree. Offers are only copies of items, so the bags stay untouched
// until completeTrade checks them again and moves everything. Every ending goes through
// forgetTrade, which keeps the two maps in step.
bool sameItem(const ServerItem& a, const ServerItem& b) {
  return a.templateId == b.templateId && a.info == b.info && a.content == b.content && a.options == b.options;
}

// Any id that is not side 0 counts as side 1, so callers first make sure through tradeOf that the
// character is in this trade.
int sideOf(const std::array<int, 2>& ids, int charId) { return ids[0] == charId ? 0 : 1; }

}  // namespace

// Takes mutex_ itself, which the other trade methods here do not.
bool ServerWorld::inTrade(int charId) const {
  std::lock_guard lock(mutex_);
  return tradeOf_.count(charId) != 0;
}

// Gives null when the character has no trade or is in a different one, so a late message about an
// ended trade cannot touch the current one. The pointer holds only until forgetTrade.
ServerWorld::Trade* ServerWorld::tradeOf(int charId, int tradeId) {
  auto it = tradeOf_.find(charId);
  if (it == tradeOf_.end() || it->second != tradeId) return nullptr;
  return &trades_.at(tradeId);
}

// Calls msg with the side's index, so each player's message can be written from its own point of
// view. Server players get none.
void ServerWorld::tellSides(const Trade& t, int selfId, ServerReply& rep,
                            const std::function<ServerOut(int side)>& msg) const {
  for (int s = 0; s < 2; ++s) {
    const TradeSide& side = t.sides[static_cast<size_t>(s)];
    if (side.bot) continue;
    if (side.charId == selfId)
      rep.self.push_back(msg(s));
    else
      rep.others.emplace_back(side.charId, msg(s));
  }
}

// Erasing from trades_ destroys the stored trade, so a caller that needs it afterwards must take a
// copy first.
void ServerWorld::forgetTrade(const Trade& t) {
  for (const TradeSide& side : t.sides)
    if (!side.bot) tradeOf_.erase(side.charId);
  trades_.erase(t.id);
}

ServerReply ServerWorld::openTrade(ServerCharacter& c, int partnerId) {
  const std::string what = "trade with " + std::to_string(partnerId);
  // Checked again here, since time may have passed between a request and its acceptance.
  if (busy(c.charId)) return refuse(c, what, ServerTexts::SELF_BUSY);
  Trade t;
  TradeSide& partner = t.sides[1];
  partner.charId = partnerId;
  partner.bot = botById(partnerId);
  std::string partnerName;
  if (partner.bot) {
    if (partner.bot->map != c.map || partner.bot->zone != c.zone)
      return refuse(c, what, ServerTexts::TRADE_PARTNER_AWAY);
    partnerName = partner.bot->name;
    // A server player's goods come from its content and have no bag slot, hence index -1.
    for (const ServerItem& it : partner.bot->tradeItems) partner.offer.items.push_back({-1, it});
    partner.offer.coin = partner.bot->tradeCoin;
  } else {
    auto it = byId_.find(partnerId);
    if (partnerId == c.charId || it == byId_.end() || !online_.count(partnerId) || it->second->map != c.map ||
        it->second->zone != c.zone)
      return refuse(c, what, ServerTexts::TRADE_PARTNER_AWAY);
    if (busy(partnerId)) return refuse(c, what, ServerTexts::PLAYER_BUSY);
    partnerName = it->second->name;
  }
  // Nothing is recorded before this point, so a refusal above leaves no half-open trade.
  t.id = nextTradeId_++;
  t.sides[0].charId = c.charId;
  tradeOf_[c.charId] = t.id;
  // A server player gets no entry in tradeOf_, so that map does not tie it to a single trade.
  if (!partner.bot) tradeOf_[partnerId] = t.id;
  ServerReply rep;
  const std::array<std::string, 2> names = {c.name, partnerName};
  tellSides(t, c.charId, rep, [&](int s) { return TradeMessages::open(t.id, t.sides[1 - s].charId, names[1 - s]); });
  // Sent right after opening, so that the player sees at once what a server player offers.
  tellSides(t, c.charId, rep,
            [&](int s) { return TradeMessages::offers(t.id, t.revision, t.sides[s].offer, t.sides[1 - s].offer); });
  HostLog::info("trade " + std::to_string(t.id) + " opened between " + std::to_string(c.charId) + " and " +
                std::to_string(partnerId));
  trades_.emplace(t.id, std::move(t));
  return rep;
}

ServerReply ServerWorld::tradeOffer(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  const int n = r.readUnsignedByte();
  const std::string what = "trade " + std::to_string(id) + " offer";
  // The count is checked before any entry is read.
  if (static_cast<size_t>(n) > kTradeItemsMax) return refuse(c, what, ServerTexts::TRADE_TOO_MANY);
  std::vector<std::pair<int, int>> wanted;  // (bag index, quantity)
  for (int i = 0; i < n; ++i) {
    const int index = r.readByte();
    wanted.emplace_back(index, r.readInt());
  }
  const int64_t coin = r.readLong();
  Trade* t = tradeOf(c.charId, id);
  if (!t) return refuse(c, what, ServerTexts::TRADE_GONE);
  // Built aside and stored only when every check has passed; a refusal leaves the earlier offer,
  // revision and confirmations as they were.
  ServerTradeOffer offer;
  for (const auto& want : wanted) {
    const int index = want.first, quantity = want.second;
    // Without this, a slot holding 5 could be listed twice at 5 each and pass the quantity check
    // both times.
    const bool repeated = std::any_of(offer.items.begin(), offer.items.end(),
                                      [&](const ServerTradeOffer::Item& it) { return it.bagIndex == index; });
    if (index < 0 || index >= static_cast<int>(c.bag.size()) || repeated)
      return refuse(c, what + " of slot " + std::to_string(index), ServerTexts::TRADE_BAD_ITEM);
    const auto& slot = c.bag[static_cast<size_t>(index)];
    if (!slot || quantity < 1 || quantity > slot->quantity)
      return refuse(c, what + " of slot " + std::to_string(index), ServerTexts::TRADE_BAD_ITEM);
    // The copy carries the offered quantity: 3 out of a stack of 10 is kept as an item of 3, while
    // the bag still holds 10.
    ServerItem item = *slot;
    item.quantity = quantity;
    offer.items.push_back({index, std::move(item)});
  }
  if (coin < 0 || coin > c.coin)
    return refuse(c, what + " of " + std::to_string(coin) + " Coin", ServerTexts::TRADE_BAD_COIN);
  offer.coin = coin;
  const int s = sideOf({t->sides[0].charId, t->sides[1].charId}, c.charId);
  t->sides[static_cast<size_t>(s)].offer = std::move(offer);
  // What either side confirmed is no longer what is offered.
  ++t->revision;
  for (TradeSide& side : t->sides) side.confirmed = false;
  ServerReply rep;
  tellSides(*t, c.charId, rep, [&](int k) {
    return TradeMessages::offers(t->id, t->revision, t->sides[static_cast<size_t>(k)].offer,
                                 t->sides[static_cast<size_t>(1 - k)].offer);
  });
  return rep;
}

// Compares the offer with the character as it is now and returns what is missing, or an empty
// string when all is there. Bags and coin can change after an offer is made.
std::string ServerWorld::offerProblem(const Trade& t, int s) const {
  const TradeSide& side = t.sides[static_cast<size_t>(s)];
  if (side.bot) return {};
  const ServerCharacter& c = *byId_.at(side.charId);
  if (side.offer.coin > c.coin) return "coin";
  for (const auto& [index, item] : side.offer.items) {
    const auto& slot = c.bag[static_cast<size_t>(index)];
    // More than was offered is fine: for an offer of 3, a slot with 4 left passes and one with 2
    // fails.
    if (!slot || !sameItem(*slot, item) || slot->quantity < item.quantity) return "slot " + std::to_string(index);
  }
  return {};
}

ServerReply ServerWorld::tradeConfirm(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  const int revision = r.readInt();
  const std::string what = "trade " + std::to_string(id) + " confirmation";
  Trade* t = tradeOf(c.charId, id);
  if (!t) return refuse(c, what, ServerTexts::TRADE_GONE);
  const int s = sideOf({t->sides[0].charId, t->sides[1].charId}, c.charId);
  // A refused confirmation is answered with the confirmations as they stand, so that a client waiting
  // for its answer hears one.
  auto refuseConfirm = [&](const std::string& why, const char* text) {
    ServerReply rep = refuse(c, what + why, text);
    rep.self.push_back(TradeMessages::confirms(t->id, t->revision, t->sides[static_cast<size_t>(s)].confirmed,
                                               t->sides[static_cast<size_t>(1 - s)].confirmed));
    return rep;
  };
  // Binds the confirmation to the offers the player saw. If the partner changes its offer from
  // revision 2 to 3 while a confirmation of 2 is on its way, that confirmation is refused.
  if (revision != t->revision)
    return refuseConfirm(" of revision " + std::to_string(revision), ServerTexts::TRADE_CHANGED);
  // Only the player's own side is checked here; completeTrade checks both.
  if (std::string why = offerProblem(*t, s); !why.empty())
    return refuseConfirm(" (" + why + ")", ServerTexts::TRADE_OWN_SHORT);
  t->sides[static_cast<size_t>(s)].confirmed = true;
  // A server player confirms once the other side has.
  TradeSide& other = t->sides[static_cast<size_t>(1 - s)];
  if (other.bot) other.confirmed = true;
  // completeTrade removes the trade, so t must not be used after this call.
  if (other.confirmed) return completeTrade(*t, c.charId);
  ServerReply rep;
  tellSides(*t, c.charId, rep, [&](int k) {
    return TradeMessages::confirms(t->id, t->revision, t->sides[static_cast<size_t>(k)].confirmed,
                                   t->sides[static_cast<size_t>(1 - k)].confirmed);
  });
  return rep;
}

// Called when both sides have confirmed. The trade is over either way: after a failure the players
// have to open a new one.
ServerReply ServerWorld::completeTrade(Trade& t, int selfId) {
  auto nameOf = [&](const TradeSide& side) { return side.bot ? side.bot->name : byId_.at(side.charId)->name; };
  std::string failure;
  // Both bags as they will be, worked out on copies, so that a failure at any step changes nothing.
  std::array<std::optional<ServerCharacter>, 2> after;
  // Both sides give before either receives, so a slot emptied by one's own offer counts as room
  // for what comes in.
  for (size_t s = 0; s < 2 && failure.empty(); ++s) {
    if (!offerProblem(t, static_cast<int>(s)).empty()) failure = nameOf(t.sides[s]) + ServerTexts::TRADE_SHORT;
    if (t.sides[s].bot || !failure.empty()) continue;
    ServerCharacter& c = after[s].emplace(*byId_.at(t.sides[s].charId));
    for (const auto& [index, item] : t.sides[s].offer.items) {
      auto& slot = c.bag[static_cast<size_t>(index)];
      // 10 less 3 leaves a stack of 7; 3 less 3 clears the slot.
      if ((slot->quantity -= item.quantity) <= 0) slot.reset();
    }
    c.coin -= t.sides[s].offer.coin;
  }
  for (size_t s = 0; s < 2 && failure.empty(); ++s) {
    if (!after[s]) continue;  // a server player takes whatever it is given
    ServerCharacter& c = *after[s];
    const ServerTradeOffer& in = t.sides[1 - s].offer;
    std::vector<ServerItem> items;
    for (const auto& it : in.items) items.push_back(it.item);
    // The coin limit below is tested by subtraction, because the sum itself could overflow.
    if (!fits(c, items)) {
      failure = nameOf(t.sides[s]) + ServerTexts::TRADE_NO_ROOM;
    } else if (c.coin > std::numeric_limits<int64_t>::max() - in.coin) {
      failure = nameOf(t.sides[s]) + ServerTexts::TRADE_COIN_FULL;
    } else {
      for (const auto& it : items) addToBag(c, it);
      c.coin += in.coin;
    }
  }
  ServerReply rep;
  // Needed because forgetTrade destroys what t refers to, while the messages below still read the
  // sides.
  const Trade done = t;
  forgetTrade(t);
  if (!failure.empty()) {
    HostLog::warn("trade " + std::to_string(done.id) + " failed, nothing moved: " + failure);
    const std::string text = ServerTexts::TRADE_FAILED + failure;
    tellSides(done, selfId, rep, [&](int) { return TradeMessages::done(done.id, false, text); });
    return rep;
  }
  // The whole character is replaced by its copy, so nothing may change the original between the
  // copying above and this step.
  for (size_t s = 0; s < 2; ++s)
    if (after[s]) *byId_.at(done.sides[s].charId) = std::move(*after[s]);
  dirty_ = true;
  HostLog::info("trade " + std::to_string(done.id) + " between " + std::to_string(done.sides[0].charId) + " and " +
                std::to_string(done.sides[1].charId) + ": moved");
  // The outcome goes first, then each player's new bag and coin, read after the exchange.
  tellSides(done, selfId, rep, [&](int) { return TradeMessages::done(done.id, true, ServerTexts::TRADE_DONE); });
  tellSides(done, selfId, rep,
            [&](int s) { return ServerMessages::bag(*byId_.at(done.sides[static_cast<size_t>(s)].charId)); });
  tellSides(done, selfId, rep,
            [&](int s) { return ServerMessages::money(*byId_.at(done.sides[static_cast<size_t>(s)].charId)); });
  return rep;
}

ServerReply ServerWorld::tradeCancel(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  // endTradeOf goes by character alone, so the id is checked here to keep a late cancel from
  // ending a newer trade.
  if (!tradeOf(c.charId, id)) return refuse(c, "trade " + std::to_string(id) + " cancel", ServerTexts::TRADE_GONE);
  ServerReply rep;
  endTradeOf(c.charId, c.name + ServerTexts::TRADE_CANCELLED_BY, rep);
  return rep;
}

// Does nothing for a character without a trade, so the caller need not check. The character itself
// is told through rep.self and its partner through rep.others.
void ServerWorld::endTradeOf(int charId, const std::string& why, ServerReply& rep) {
  auto it = tradeOf_.find(charId);
  if (it == tradeOf_.end()) return;
  const Trade t = trades_.at(it->second);
  forgetTrade(t);
  tellSides(t, charId, rep, [&](int) { return TradeMessages::cancelled(t.id, why); });
  HostLog::info("trade " + std::to_string(t.id) + " ended by " + std::to_string(charId) + ", nothing moved: " + why);
}
