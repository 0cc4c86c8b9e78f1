// Trades on the shipped content: two characters (or a character and a server player) offer bag items
// and Coin; both confirm and everything moves at once, or nothing moves: a changed offer clears both
// confirmations, a bag that no longer holds the offer or has no room fails the whole trade, and
// cancelling, leaving the zone or the connection ends it. A finished trade is never applied again.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

constexpr int kMember = 1002;  // "nangsom", beside the demo character on the village's zone 0
constexpr int kBot = 9001;     // the server player "Mơ Hái Nấm" of the village

// One offers message as its receiver sees it: mine is the receiver's own side and partners the
// other's, so the same trade decodes mirrored for the two characters.
struct Offers {
  int id = 0, revision = 0;
  struct Item {
    // Index -1 marks an item that comes from no bag slot, as in a server player's offer.
    int bagIndex = 0, templateId = 0, quantity = 0;
  };
  std::vector<Item> mine, partners;
  int64_t mineCoin = 0, partnersCoin = 0;
};

// Reads one side of an offers message and leaves the reader at the start of the next side. Fields
// the tests don't need are still read, since a skipped one would shift everything after it.
std::vector<Offers::Item> readOffer(HostReader& r, int64_t& coin) {
  std::vector<Offers::Item> items;
  int n = r.readUnsignedByte();
  for (int i = 0; i < n; ++i) {
    Offers::Item it;
    // Read as a signed byte, so that the -1 of a server player's item survives.
    it.bagIndex = r.readByte();
    it.templateId = r.readShort();
    it.quantity = r.readInt();
    r.readUTF(), r.readUTF();
    // The option count is read once, as the loop starts; each round then consumes one option, a
    // byte and an int.
    for (int k = r.readUnsignedByte(); k > 0; --k) r.readByte(), r.readInt();
    items.push_back(it);
  }
  coin = r.readLong();
  return items;
}

// The four reads share one reader and must keep this order: trade id, revision, the receiver's
// side, the partner's side.
Offers decodeOffers(const ServerOut& m) {
  HostReader r(m.payload);
  Offers o;
  o.id = r.readInt();
  o.revision = r.readInt();
  o.mine = readOffer(r, o.mineCoin);
  o.partners = readOffer(r, o.partnersCoin);
  return o;
}

// Like Offers, seen from the receiver: after the demo character alone confirms, the member's copy
// has mine false and partners true.
struct Confirms {
  int id = 0, revision = 0;
  bool mine = false, partners = false;
};

// Public: the table-driven cases act on the fixture through a reference.
class Trade : public WorldFixture {
 public:
  Trade() : WorldFixture(shippedContent()) {}
  using WorldFixture::ask;
  using WorldFixture::world;
  // The base class sets up the world first; then the member logs in, because a trade needs both
  // characters present.
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_TRUE(world.enter("nangsom"));
  }

  // The member invites the demo character (the dev control's route), which accepts: the trade's id.
  int openWithMember() {
    // The control runs for the character that receives the invitation, and the id in the text
    // names the one who invites. The invitation is therefore found in the demo character's own
    // messages.
    auto inv = world.control(kCharId, "invite trade " + std::to_string(kMember));
    EXPECT_TRUE(inv.ok) << inv.reply;
    return accept(inv);
  }
  // Without an id in the text the invitation comes from the server player, kBot.
  int openWithBot() {
    auto inv = world.control(kCharId, "invite trade");
    EXPECT_TRUE(inv.ok) << inv.reply;
    return accept(inv);
  }
  // Accepts as the demo character and keeps the whole reply in opened, since the first offers
  // arrive together with the opening. Returns 0 when no invitation or no opening came, which is
  // why callers assert an id above 0 before going on.
  int accept(const ServerWorld::ControlResult& inv) {
    const ServerOut* m = find(inv.out.self, HostCmd::INVITATION);
    if (!m) return 0;
    const int invitation = HostReader(m->payload).readInt();
    opened = ask(HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(invitation); });
    const ServerOut* open = find(opened, HostCmd::TRADE_OPEN);
    if (!open) return 0;
    const int id = HostReader(open->payload).readInt();
    // The opening already carries a revision, so confirm can be called even before anyone has made
    // an offer.
    revision = decodeOffers(*find(opened, HostCmd::TRADE_OFFER)).revision;
    return id;
  }
  // Sends a side's complete offer: it replaces the earlier one rather than adding to it. Offering
  // {1, 3} and then {1, 2} leaves two potions on offer, not five.
  ServerReply offer(int id, const std::vector<std::pair<int, int>>& items, int64_t coin, int charId = kCharId) {
    ServerReply r = ask(
        HostCmd::TRADE_OFFER,
        [&](HostWriter& w) {
          w.writeInt(id);
          w.writeByte(static_cast<int>(items.size()));
          for (auto [index, quantity] : items) w.writeByte(index), w.writeInt(quantity);
          w.writeLong(coin);
        },
        charId);
    // Both sides' offers count up one shared revision, so an offer of either character updates
    // this field. A refused offer is answered without an offers message and leaves the field
    // alone, which the refusal test relies on.
    if (const ServerOut* m = find(r, HostCmd::TRADE_OFFER)) revision = decodeOffers(*m).revision;
    return r;
  }
  // Confirms what was offered last, by whichever side; use confirmAt to name an older revision.
  ServerReply confirm(int id, int charId = kCharId) { return confirmAt(id, revision, charId); }
  ServerReply confirmAt(int id, int rev, int charId = kCharId) {
    return ask(
        HostCmd::TRADE_CONFIRM, [&](HostWriter& w) { w.writeInt(id), w.writeInt(rev); }, charId);
  }
  ServerReply cancel(int id, int charId = kCharId) {
    return ask(
        HostCmd::TRADE_CANCEL, [&](HostWriter& w) { w.writeInt(id); }, charId);
  }
  // The message with cmd that the reply sends to charId (self is the asker's).
  static const ServerOut* to(const ServerReply& r, int charId, int8_t cmd, int asker = kCharId) {
    // The asker's messages are in self and everyone else's in others, so asker must name who sent
    // the request. For a reply to the member pass kMember, or the demo character's message is
    // looked for in the wrong list. The pointer leads into the reply and is valid no longer than
    // it.
    if (charId == asker) return find(r, cmd);
    for (const auto& [id, m] : r.others)
      if (id == charId && m.cmd == cmd) return &m;
    return nullptr;
  }
  static Confirms decodeConfirms(const ServerOut& m) {
    HostReader r(m.payload);
    Confirms c;
    c.id = r.readInt(), c.revision = r.readInt();
    c.mine = r.readBoolean(), c.partners = r.readBoolean();
    return c;
  }
  // Skips the trade id and returns whether anything moved, with the text shown to the player.
  static std::pair<bool, std::string> decodeDone(const ServerOut& m) {
    HostReader r(m.payload);
    r.readInt();
    bool moved = r.readBoolean();
    return {moved, r.readUTF()};
  }
  // Returned by value: a copy taken before a trade keeps the old bag and Coin to compare with
  // afterwards.
  ServerCharacter member() const { return *world.character(kMember); }
  // The global index of a purchase milestone that the demo character can pay.
  int affordablePurchase() const {
    // Takes the first purchase whose target is within the Coin held now, or -1 when there is none,
    // so the caller must check before claiming.
    for (int g = 0; g < world.content().milestoneCount(); ++g)
      if (const ServerMilestone* m = world.content().milestone(g); m->isPurchase() && m->target <= me().coin) return g;
    return -1;
  }

  // The reply to the accepted invitation, set by accept; it holds the opening and the first
  // offers.
  ServerReply opened;
  int revision = 0;  // of the last offers message
};

}  // namespace

TEST_F(Trade, BothConfirmedMovesEveryItemAndCoinAtOnce) {
  const int id = openWithMember();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(to(opened, kMember, HostCmd::TRADE_OPEN)) << "both sides hear of it";
  EXPECT_TRUE(world.inTrade(kCharId) && world.inTrade(kMember));
  // Copied before any offer, so the sums below count from the untouched state.
  const ServerCharacter a = me(), b = member();
  // The demo character: 4 of its 10 small potions (slot 0) and its ring with an option (slot 2), and
  // 1000 Coin; the member: both its big potions (slot 1) and 500 Coin.
  offer(id, {{0, 4}, {2, 1}}, 1000);
  // The member is the asker here, so the demo character's view of the new offers is among the
  // others of this reply.
  ServerReply changed = offer(id, {{1, 2}}, 500, kMember);
  Offers seen = decodeOffers(*to(changed, kCharId, HostCmd::TRADE_OFFER, kMember));
  ASSERT_EQ(seen.partners.size(), 1u);
  EXPECT_EQ(seen.partners[0].templateId, 9);
  EXPECT_EQ(seen.partners[0].quantity, 2);
  EXPECT_EQ(seen.partnersCoin, 500);
  ASSERT_EQ(seen.mine.size(), 2u) << "each side sees its own offer as the server holds it";
  EXPECT_EQ(seen.mineCoin, 1000);

  // Comes after both offers, because a later offer would clear this confirmation again.
  ServerReply first = confirm(id);
  Confirms c = decodeConfirms(*to(first, kMember, HostCmd::TRADE_CONFIRM));
  EXPECT_FALSE(c.mine);
  EXPECT_TRUE(c.partners) << "the member sees the demo character's confirmation";
  EXPECT_EQ(me().coin, a.coin) << "one confirmation moves nothing";
  EXPECT_TRUE(world.takeDirty());  // the login marks the world; from here on only the trade does

  // The second confirmation is the one that moves everything, so this single reply carries the
  // result, the new bag and the new money for both sides.
  ServerReply done = confirm(id, kMember);
  for (int who : {kCharId, kMember}) {
    const ServerOut* m = to(done, who, HostCmd::TRADE_DONE, kMember);
    ASSERT_TRUE(m) << who;
    EXPECT_EQ(decodeDone(*m), std::make_pair(true, std::string(ServerTexts::TRADE_DONE))) << who;
    EXPECT_TRUE(to(done, who, HostCmd::BAG, kMember)) << who;
    EXPECT_TRUE(to(done, who, HostCmd::MONEY, kMember)) << who;
  }
  // The demo character ends 500 Coin lower and the member 500 higher, so no Coin appears or
  // vanishes.
  EXPECT_EQ(me().coin, a.coin - 1000 + 500);
  EXPECT_EQ(member().coin, b.coin + 1000 - 500);
  EXPECT_EQ(bagCount(8), 6);
  EXPECT_EQ(bagCount(380), 0);
  EXPECT_EQ(bagCount(9), 2);
  // The member had 5 small potions of its own; the 4 received make 9.
  EXPECT_EQ(bagCount(8, kMember), 5 + 4);
  EXPECT_EQ(bagCount(9, kMember), 0);
  ASSERT_EQ(bagCount(380, kMember), 1);
  for (const auto& s : member().bag)
    if (s && s->templateId == 380) {
      EXPECT_EQ(s->options, (std::vector<std::pair<int, int>>{{50, 5}})) << "the item moves whole";
    }
  EXPECT_TRUE(world.takeDirty()) << "the move is saved";
  EXPECT_FALSE(world.inTrade(kCharId) || world.inTrade(kMember));

  // Applied once: the same confirmation again finds no trade, and nothing moves twice.
  EXPECT_EQ(infoOf(confirm(id, kMember)), ServerTexts::TRADE_GONE);
  // The refusal holds for either side, not just for the one whose confirmation finished the trade.
  EXPECT_EQ(infoOf(confirm(id)), ServerTexts::TRADE_GONE);
  EXPECT_EQ(me().coin, a.coin - 500);
  EXPECT_EQ(bagCount(8, kMember), 9);
}

TEST_F(Trade, AChangedOfferClearsBothConfirmationsAndAConfirmationOfAnOlderOneIsRefused) {
  const int id = openWithMember();
  ASSERT_GT(id, 0);
  offer(id, {{0, 1}}, 0);
  offer(id, {{0, 1}}, 0, kMember);
  // The revision after both offers, which is the one the demo character confirms next; it goes
  // stale with the member's second offer.
  const int seen = revision;
  confirm(id);
  // The member changes its offer after the demo character confirmed: both confirmations go.
  ServerReply changed = offer(id, {{0, 2}}, 0, kMember);
  EXPECT_GT(revision, seen);
  EXPECT_TRUE(to(changed, kCharId, HostCmd::TRADE_OFFER, kMember));
  // Had the first confirmation survived the change, this one would be the second and would finish
  // the trade.
  ServerReply second = confirm(id, kMember);
  EXPECT_FALSE(find(second, HostCmd::TRADE_DONE)) << "the demo character's confirmation was of the older offer";
  // The asker is the member, so mine is its fresh confirmation and partners the cleared one.
  Confirms c = decodeConfirms(*find(second, HostCmd::TRADE_CONFIRM));
  EXPECT_TRUE(c.mine);
  EXPECT_FALSE(c.partners);
  // A confirmation that names the revision before the change is not of what is offered now.
  ServerReply stale = confirmAt(id, seen);
  EXPECT_EQ(infoOf(stale), ServerTexts::TRADE_CHANGED);
  ASSERT_TRUE(find(stale, HostCmd::TRADE_CONFIRM)) << "a waiting client hears the confirmations as they stand";
  // The answer names the current revision, not the stale one that was sent.
  EXPECT_EQ(decodeConfirms(*find(stale, HostCmd::TRADE_CONFIRM)).revision, revision);
  EXPECT_EQ(bagCount(8), 10);
  EXPECT_EQ(bagCount(8, kMember), 5);
  // One confirmation is enough now: the member's still stands, as the refused stale one cleared
  // nothing.
  ServerReply done = confirm(id);
  EXPECT_TRUE(find(done, HostCmd::TRADE_DONE));
  // One potion given and two received: 10 - 1 + 2 = 11.
  EXPECT_EQ(bagCount(8), 10 - 1 + 2);
}

// What a bag holds when the trade would move is checked then: anything missing, or no room for what
// comes in, and nothing moves on either side.
TEST_F(Trade, ABagThatNoLongerHoldsTheOfferOrHasNoRoomFailsTheWholeTrade) {
  struct Case {
    const char* name;
    std::function<void(Trade&, int id)> between;  // after the demo character's confirmation
    std::string text;                             // what both are told
  };
  // The cases run in one world and their effects add up. The filled bag comes last, since the
  // member's bag stays full after it.
  const std::vector<Case> cases = {
      {"an offered potion used",
       [](Trade& t, int) {
         // The last byte is the bag slot. All the potions in slot 0 are on offer, so using a
         // single one leaves the offer short.
         t.ask(HostCmd::ITEM_USE, [](HostWriter& w) { w.writeByte(0), w.writeByte(1), w.writeByte(0); });
       },
       std::string(ServerTexts::TRADE_FAILED) + "Lãng Du" + ServerTexts::TRADE_SHORT},
      {"the offered Coin spent",
       [](Trade& t, int) {
         // All the Coin is on offer, so paying for any milestone leaves too little. A failed
         // ASSERT in here leaves just this lambda, not the test.
         const int g = t.affordablePurchase();
         ASSERT_GE(g, 0);
         t.ask(HostCmd::CLAIM, [&](HostWriter& w) { w.writeInt(g); });
       },
       std::string(ServerTexts::TRADE_FAILED) + "Lãng Du" + ServerTexts::TRADE_SHORT},
      {"the member's bag filled",
       [](Trade& t, int) {
         // Gives items of rising template ids, each a different one so that they don't pile up in
         // one slot, until the last slot is taken. The potions could still join the member's
         // stack, but the ring finds no slot.
         for (int tpl = 100; t.member().bag.back() == std::nullopt; ++tpl)
           ASSERT_TRUE(t.world.control(kMember, "give " + std::to_string(tpl)).ok);
       },
       std::string(ServerTexts::TRADE_FAILED) + "Nắng Sớm" + ServerTexts::TRADE_NO_ROOM},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int id = openWithMember();
    ASSERT_GT(id, 0);
    // All the demo character's small potions, its ring (a slot of its own at the member's) and all its Coin.
    offer(id, {{0, me().bag[0]->quantity}, {2, 1}}, me().coin);
    confirm(id);
    k.between(*this, id);
    // Copied after the disturbance, so the comparisons below show what the trade did and not what
    // the case did.
    const ServerCharacter a = me(), b = member();
    // The check that fails the trade runs on this second confirmation; the first one passed while
    // the bag still held the offer.
    ServerReply r = confirm(id, kMember);
    for (int who : {kCharId, kMember}) {
      const ServerOut* m = to(r, who, HostCmd::TRADE_DONE, kMember);
      ASSERT_TRUE(m) << who;
      EXPECT_EQ(decodeDone(*m), std::make_pair(false, k.text)) << who;
    }
    EXPECT_FALSE(find(r, HostCmd::BAG));
    EXPECT_EQ(me().coin, a.coin);
    EXPECT_EQ(member().coin, b.coin);
    EXPECT_EQ(me().bag, a.bag);
    EXPECT_EQ(member().bag, b.bag);
    EXPECT_FALSE(world.inTrade(kCharId) || world.inTrade(kMember)) << "a failed trade is over";
  }
}

TEST_F(Trade, AConfirmationOfAnOfferTheBagNoLongerHoldsIsRefusedAndTheTradeStays) {
  const int id = openWithMember();
  ASSERT_GT(id, 0);
  offer(id, {{1, 3}}, 0);  // all three energy potions
  // Uses one of the three potions in slot 1 before anyone has confirmed.
  ask(HostCmd::ITEM_USE, [](HostWriter& w) { w.writeByte(0), w.writeByte(1), w.writeByte(1); });
  // A side's own bag is checked as it confirms, and a shortage there is only refused. A shortage
  // found when the trade would move ends the trade instead.
  EXPECT_EQ(infoOf(confirm(id)), ServerTexts::TRADE_OWN_SHORT);
  EXPECT_TRUE(world.inTrade(kCharId));
  // Two potions are left, so an offer of two can be confirmed again.
  offer(id, {{1, 2}}, 0);
  EXPECT_TRUE(find(confirm(id), HostCmd::TRADE_CONFIRM));
}

TEST_F(Trade, CancellingLeavingTheZoneOrTheConnectionEndsItWithNothingMoved) {
  struct Case {
    const char* name;
    // Ends the trade in the case's own way and returns that reply, in which the other side's
    // message is looked up.
    std::function<ServerReply(Trade&, int id)> end;
    int told;  // the character whose message is looked at
    std::string why;
  };
  const std::vector<Case> cases = {
      {"the member cancels", [](Trade& t, int id) { return t.cancel(id, kMember); }, kCharId,
       std::string("Nắng Sớm") + ServerTexts::TRADE_CANCELLED_BY},
      {"the demo character changes zone",
       [](Trade& t, int) { return t.ask(HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(1); }); }, kMember,
       ServerTexts::TRADE_LEFT},
      {"the demo character's connection ends", [](Trade& t, int) { return t.world.leave(kCharId); }, kMember,
       ServerTexts::TRADE_LEFT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every round needs the demo character online and in zone 0 beside the member; an earlier case
    // may have left it elsewhere, as the zone change does.
    if (!world.isOnline(kCharId)) {
      ASSERT_TRUE(world.enter(kAccount));
    }
    if (me().zone != 0) ask(HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(0); });
    const ServerCharacter a = me(), b = member();
    const int id = openWithMember();
    ASSERT_GT(id, 0);
    offer(id, {{0, 2}}, 100);
    offer(id, {{1, 1}}, 50, kMember);
    // One side has confirmed when the end comes, so a half-confirmed trade is covered too.
    confirm(id);
    ServerReply r = k.end(*this, id);
    const ServerOut* m = nullptr;
    // Only others is searched: in each case the character to be told is not the one whose action
    // ended the trade.
    for (const auto& [who, msg] : r.others)
      if (who == k.told && msg.cmd == HostCmd::TRADE_CANCEL) m = &msg;
    ASSERT_TRUE(m) << "the other side is told";
    HostReader rd(m->payload);
    EXPECT_EQ(rd.readInt(), id);
    EXPECT_EQ(rd.readUTF(), k.why);
    EXPECT_FALSE(world.inTrade(kCharId) || world.inTrade(kMember));
    // Asked by the member, who is online after every case, while the demo character may have left.
    EXPECT_EQ(infoOf(confirm(id, kMember)), ServerTexts::TRADE_GONE);
    EXPECT_EQ(me().coin, a.coin);
    EXPECT_EQ(member().coin, b.coin);
    EXPECT_EQ(me().bag, a.bag);
    EXPECT_EQ(member().bag, b.bag);
  }
}

TEST_F(Trade, ALoginElsewhereEndsTheTradeOfTheCharacter) {
  const int id = openWithMember();
  ASSERT_GT(id, 0);
  // Logs in again while the character is still online and trading, without leaving first.
  auto again = world.enter(kAccount);
  ASSERT_TRUE(again);
  bool told = false;
  // Gathers over all messages, as the notice to the member may stand anywhere among them.
  for (const auto& [who, m] : again->reply.others) told |= who == kMember && m.cmd == HostCmd::TRADE_CANCEL;
  EXPECT_TRUE(told);
  EXPECT_FALSE(find(again->reply, HostCmd::TRADE_CANCEL)) << "the new client knows of no trade";
  EXPECT_FALSE(world.inTrade(kMember));
}

TEST_F(Trade, AServerPlayerOffersItsContentAndConfirmsOnceThePlayerHas) {
  const int id = openWithBot();
  ASSERT_GT(id, 0);
  const ServerOut* openMsg = find(opened, HostCmd::TRADE_OPEN);
  ASSERT_TRUE(openMsg);
  // The opening carries the trade id, the partner's id and the partner's name, in that order.
  HostReader open(openMsg->payload);
  open.readInt();
  EXPECT_EQ(open.readInt(), kBot);
  EXPECT_EQ(open.readUTF(), "Mơ Hái Nấm");
  // The server player's offer is there from the opening, before the player has offered anything.
  Offers first = decodeOffers(*find(opened, HostCmd::TRADE_OFFER));
  ASSERT_EQ(first.partners.size(), 1u);
  EXPECT_EQ(first.partners[0].bagIndex, -1);
  EXPECT_EQ(first.partners[0].templateId, 11);
  EXPECT_EQ(first.partners[0].quantity, 3);
  EXPECT_EQ(first.partnersCoin, 2000);
  const ServerCharacter a = me();
  offer(id, {{0, 2}}, 300);
  // A single request finishes the trade, because the server player confirms in the same step.
  ServerReply done = confirm(id);
  ASSERT_TRUE(find(done, HostCmd::TRADE_DONE));
  EXPECT_TRUE(decodeDone(*find(done, HostCmd::TRADE_DONE)).first);
  EXPECT_EQ(bagCount(11), 3);
  EXPECT_EQ(bagCount(8), 8);
  // Gives 300 Coin and gets 2000, a gain of 1700.
  EXPECT_EQ(me().coin, a.coin - 300 + 2000);
  EXPECT_TRUE(done.others.empty()) << "a server player is sent nothing";
  EXPECT_EQ(infoOf(confirm(id)), ServerTexts::TRADE_GONE);
  EXPECT_EQ(bagCount(11), 3);
}

TEST_F(Trade, APlayersOwnRequestToAServerPlayerThatTradesOpensTheTradeAtOnceAndADuelIsRefusedDuringIt) {
  // The first byte is the kind of request: 2 asks for a trade, 1 for a duel.
  ServerReply r = ask(HostCmd::INVITE_SEND, [](HostWriter& w) { w.writeByte(2), w.writeInt(kBot); });
  ASSERT_TRUE(find(r, HostCmd::TRADE_OPEN)) << infoOf(r);
  ASSERT_TRUE(find(r, HostCmd::TRADE_OFFER));
  EXPECT_TRUE(world.inTrade(kCharId));
  // Busy with the trade: neither side of a challenge may be.
  EXPECT_EQ(infoOf(ask(HostCmd::INVITE_SEND, [](HostWriter& w) { w.writeByte(1), w.writeInt(kMember); })),
            ServerTexts::SELF_BUSY);
  // The other direction: the member asks the busy demo character for a trade, and the text now
  // speaks of the other player instead of the asker.
  EXPECT_EQ(infoOf(ask(
                HostCmd::INVITE_SEND, [](HostWriter& w) { w.writeByte(2), w.writeInt(kCharId); }, kMember)),
            ServerTexts::PLAYER_BUSY);
}

TEST_F(Trade, OffersOutsideTheBagAreRefusedAndLeaveTheOfferAsItWas) {
  const int id = openWithMember();
  ASSERT_GT(id, 0);
  offer(id, {{0, 1}}, 10);
  const int before = revision;
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> items;
    int64_t coin;
    const char* text;
  };
  // Two cases pin down which rule answers. The same slot twice adds up to 10, which the slot does
  // hold, so the repetition itself is refused. The overlong list also repeats a slot but gets the
  // text for too many items, so the count is checked first.
  const std::vector<Case> cases = {
      {"an empty slot", {{5, 1}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"a slot past the bag", {{20, 1}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"a negative slot", {{-1, 1}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"none of an item", {{0, 0}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"more than the slot holds", {{0, 11}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"one slot twice", {{0, 5}, {0, 5}}, 0, ServerTexts::TRADE_BAD_ITEM},
      {"more Coin than held", {}, 50001, ServerTexts::TRADE_BAD_COIN},
      {"negative Coin", {}, -1, ServerTexts::TRADE_BAD_COIN},
      {"too many items", std::vector<std::pair<int, int>>(kTradeItemsMax + 1, {0, 1}), 0, ServerTexts::TRADE_TOO_MANY},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(infoOf(offer(id, k.items, k.coin)), k.text);
    // Unchanged because no offers message came back, so the confirmations below still name the
    // valid offer.
    EXPECT_EQ(revision, before);
  }
  EXPECT_EQ(infoOf(offer(id + 1, {{0, 1}}, 0)), ServerTexts::TRADE_GONE) << "another trade's id";
  EXPECT_EQ(infoOf(offer(id, {{0, 1}}, 0, 1003)), ServerTexts::NOT_LOGGED_IN) << "a character not online";
  // A payload that ends early changes nothing.
  std::vector<uint8_t> cut;
  HostWriter w(cut);
  // Announces two items but holds just one and no Coin, so the reader runs out at the second item
  // and throws.
  w.writeInt(id), w.writeByte(2), w.writeByte(0), w.writeInt(1);
  HostReader r(cut);
  EXPECT_THROW(world.handle(kCharId, HostCmd::TRADE_OFFER, r), HostReadError);
  ServerReply done = [&] {
    confirm(id);
    return confirm(id, kMember);
  }();
  ASSERT_TRUE(find(done, HostCmd::TRADE_DONE));
  // The standing offer was one potion: 10 - 1 = 9.
  EXPECT_EQ(bagCount(8), 9) << "the offer stood as it was before the refused ones";
}

TEST_F(Trade, ARequestToSomeoneAlreadyTradingOrGoneIsRefused) {
  ASSERT_TRUE(world.enter("danui"));
  ASSERT_GT(openWithMember(), 0);
  // Đá Núi asks the demo character, which trades already.
  auto inv = world.control(1003, "invite trade " + std::to_string(kCharId));
  // The invitation goes out although the demo character is trading; whether the partner is free is
  // checked when it is accepted.
  ASSERT_TRUE(inv.ok) << inv.reply;
  // As in openWithMember, the control's character holds the invitation, so 1003 is the one who
  // accepts.
  const int invitation = HostReader(find(inv.out.self, HostCmd::INVITATION)->payload).readInt();
  ServerReply r = ask(
      HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(invitation); }, 1003);
  EXPECT_EQ(infoOf(r), ServerTexts::PLAYER_BUSY);
  EXPECT_FALSE(world.inTrade(1003));
  // A request whose sender has gone by the time it is accepted.
  auto inv2 = world.control(1003, "invite trade " + std::to_string(kMember));
  ASSERT_TRUE(inv2.ok) << inv2.reply;
  world.leave(kMember);
  // The id comes from the reply kept since before the member left; accepting it now must find the
  // partner gone.
  const int second = HostReader(find(inv2.out.self, HostCmd::INVITATION)->payload).readInt();
  r = ask(
      HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(second); }, 1003);
  EXPECT_EQ(infoOf(r), ServerTexts::TRADE_PARTNER_AWAY);
}
