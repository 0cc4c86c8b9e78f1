// The trade window through the frame loop: the server's trade messages open it and fill both offers
// with their Coin and confirmations; the buttons, the bag list, the typed quantity and Coin, taps on
// the own items and the keys send the whole offer, the confirmation and the cancel; the trade's end
// and a lost connection close it. The bag and money are never changed by the window itself.
#include <gtest/gtest.h>

#include "GameTestHost.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostTrade.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanelPages.h"
#include "host/ui/HostTradeWindow.h"

namespace {

// Plays the server's side of a trade with hand-written messages and the user's side with taps,
// typed text and keys. Incoming messages fill HostTrade, which the window draws on the next frame;
// the window's actions change the own offer and send it whole, with its Coin. The revision ties a
// confirmation to the offers it was given for. HostTrade and HostTradeWindow keep static state, so
// the fixture resets both after each test. The bag and Coin of the player stay as they were
// throughout, since the window only proposes.
constexpr int kTrade = 7;
constexpr int kPotion = 10, kHelmet = 11;

// An offered item as the server describes it. The partner's items carry -1 as bag index, as they
// lie in no slot of the player's bag.
struct Item {
  int bagIndex, templateId, quantity;
};

struct TradeWindow : ::testing::Test {
  void SetUp() override {
    HostGameMessages::registerHandlers();
    HostPanelPages::install(host.panel);
    HostItemTemplates::add({kPotion, "Bình Máu Nhỏ", 101, "", 0});
    HostItemTemplates::add({kHelmet, "Mũ Sắt", 111, "", 0});
    // Five potions in slot 0, one helmet in slot 1 and an empty slot. The counts choose the path:
    // a single item is offered at once, while several make the window ask how many.
    GameHost::me().bag = {item(kPotion, 5, 0), item(kHelmet, 1, 1), nullptr};
    // The limit for typed Coin: 250 is accepted and 1001 refused.
    GameHost::me().coin = 1000;
  }
  // The trade, the bag list and the focus are static and would otherwise be found by the next
  // test, whose window could open on the wrong row or list.
  void TearDown() override {
    HostDispatcher::unregisterAll();
    HostTrade::reset();
    HostTradeWindow::picking = false, HostTradeWindow::focus = 0;
  }

  static HostItemPtr item(int templateId, int quantity, int slot) { return GameHost::item(templateId, quantity, slot); }
  static void receive(int8_t cmd, const std::function<void(HostWriter&)>& fill) { GameHost::receive(cmd, fill); }
  // One side of the server's offers message: a count, the items, then the Coin as a long. The two
  // empty strings and the zero byte of an item must be written although no test looks at them, or
  // the next fields would be read from the wrong place.
  static void writeOffer(HostWriter& w, const std::vector<Item>& items, int64_t coin) {
    w.writeByte(static_cast<int>(items.size()));
    for (const Item& it : items) {
      w.writeByte(it.bagIndex);
      w.writeShort(it.templateId), w.writeInt(it.quantity), w.writeUTF(""), w.writeUTF(""), w.writeByte(0);
    }
    w.writeLong(coin);
  }
  // The opening message names the trade and the partner; the first offers follow as revision 1
  // with both sides empty. offers() also runs the frame that draws the window.
  void open() {
    receive(HostCmd::TRADE_OPEN, [](HostWriter& w) { w.writeInt(kTrade), w.writeInt(9001), w.writeUTF("Mơ Hái Nấm"); });
    offers(1, {}, 0, {}, 0);
  }
  // The own side is written first, then the partner's. Both are sent whole, so a message replaces
  // what was offered before.
  void offers(int revision, const std::vector<Item>& mine, int64_t mineCoin, const std::vector<Item>& partners,
              int64_t partnersCoin) {
    receive(HostCmd::TRADE_OFFER, [&](HostWriter& w) {
      w.writeInt(kTrade), w.writeInt(revision);
      writeOffer(w, mine, mineCoin);
      writeOffer(w, partners, partnersCoin);
    });
    host.frame();
  }
  // The revision says which offers are confirmed; one that is no longer current leaves the
  // confirmations as they are.
  void confirms(int revision, bool mine, bool partners) {
    receive(HostCmd::TRADE_CONFIRM, [&](HostWriter& w) {
      w.writeInt(kTrade), w.writeInt(revision), w.writeBoolean(mine), w.writeBoolean(partners);
    });
    host.frame();
  }
  void tapButton(HostTradeWindow::Button b) {
    const HostRect r = HostTradeWindow::layout().buttons[b];
    host.tap(r.x + r.w / 2, r.y + r.h / 2);
  }
  // Taps row i of the own column (the bag list while it shows).
  void tapOwnRow(int i) {
    // Offered items and the bag list use the same rows, so what this tap does depends on
    // HostTradeWindow::picking: it adds an item while that is set and takes one back otherwise.
    const HostTradeWindow::Layout l = HostTradeWindow::layout();
    const HostRect r = l.row(l.mine, i);
    host.tap(r.x + r.w / 2, r.y + r.h / 2);
  }
  // Works only while the text field is open: the text goes into the field, and fire then hands it
  // to the window.
  void type(const std::string& text) {
    HostCanvas::onTextInput(text);
    host.key(HostKey::CODE_FIRE);  // the field submits
  }
  // The last offer sent: (bag index, quantity) pairs and the Coin.
  std::pair<std::vector<std::pair<int, int>>, int64_t> lastOffer() const {
    // What the player sends is shorter than what the server sends: a slot and a quantity per item,
    // with no template or strings. With no offer sent, the result is no items and 0 Coin.
    const TestConnection::Sent* s = host.lastOf(HostCmd::TRADE_OFFER);
    if (!s) return {};
    HostReader r(s->payload);
    EXPECT_EQ(r.readInt(), kTrade);
    std::vector<std::pair<int, int>> items;
    for (int n = r.readUnsignedByte(); n > 0; --n) {
      const int index = r.readByte();
      items.emplace_back(index, r.readInt());
    }
    return {items, r.readLong()};
  }
  // A drawn text inside a column.
  const DrawCall* textIn(const std::string& text, const HostRect& column) const {
    // The left edge of the text decides its column, so the same words on both sides, such as "CHƯA
    // KHÓA", can be told apart.
    for (const DrawCall* t : host.backend.texts())
      if (t->text == text && t->x >= column.x && t->x < column.x + column.w) return t;
    return nullptr;
  }

  GameHost host;
};

}  // namespace

TEST_F(TradeWindow, TheServersMessagesShowBothOffersTheirCoinAndWhoHasConfirmed) {
  open();
  ASSERT_TRUE(host.panel.isShown());
  EXPECT_EQ(host.panel.page(), HostPanel::Page::Trade);
  offers(2, {{0, kPotion, 2}}, 100, {{-1, kHelmet, 3}}, 2000);
  const HostTradeWindow::Layout l = HostTradeWindow::layout();
  EXPECT_NE(host.backend.findText("Giao dịch - Mơ Hái Nấm"), nullptr);
  EXPECT_NE(textIn("Bạn", l.mine), nullptr);
  EXPECT_NE(textIn("Mơ Hái Nấm", l.partners), nullptr);
  EXPECT_NE(textIn("Bình Máu Nhỏ", l.mine), nullptr);
  EXPECT_NE(textIn("Mũ Sắt", l.partners), nullptr);
  EXPECT_NE(textIn("Tiền giao dịch: 100", l.mine), nullptr);
  EXPECT_NE(textIn("Tiền giao dịch: 2000", l.partners), nullptr);
  EXPECT_NE(textIn("CHƯA KHÓA", l.mine), nullptr);
  EXPECT_NE(textIn("CHƯA KHÓA", l.partners), nullptr);

  confirms(2, false, true);
  EXPECT_NE(textIn("ĐÃ KHÓA", l.partners), nullptr) << "the partner's confirmation shows";
  EXPECT_NE(textIn("CHƯA KHÓA", l.mine), nullptr);
  // The waiting line belongs to the case where the player has confirmed and the partner has not,
  // so the partner's confirmation alone must not bring it.
  EXPECT_EQ(host.backend.findText("Chờ đối phương khóa giao dịch"), nullptr);
  confirms(2, true, false);
  EXPECT_NE(textIn("ĐÃ KHÓA", l.mine), nullptr);
  EXPECT_NE(host.backend.findText("Chờ đối phương khóa giao dịch"), nullptr);
  // Revision 1 is older than the shown 2, so its two false values must not undo the player's
  // confirmation.
  confirms(1, false, false);
  EXPECT_TRUE(HostTrade::mine.confirmed) << "confirmations of offers that have changed since count for nothing";

  // A changed offer clears both; a cut one keeps what was shown.
  offers(3, {{0, kPotion, 4}}, 100, {{-1, kHelmet, 3}}, 2000);
  EXPECT_FALSE(HostTrade::mine.confirmed || HostTrade::partners.confirmed);
  EXPECT_NE(textIn("x4", l.mine), nullptr);
  // Revision 4 promises three items and then ends. Nothing of it may be taken over, so the
  // revision stays 3 and the potions stay at 4.
  receive(HostCmd::TRADE_OFFER, [](HostWriter& w) { w.writeInt(kTrade), w.writeInt(4), w.writeByte(3); });
  EXPECT_EQ(HostTrade::revision, 3);
  ASSERT_EQ(HostTrade::mine.items.size(), 1u);
  EXPECT_EQ(HostTrade::mine.items[0].item->quantity, 4);
  EXPECT_EQ(GameHost::me().coin, 1000) << "the window changes no money";
  EXPECT_EQ(GameHost::me().bag[0]->quantity, 5);
}

TEST_F(TradeWindow, TheBagListTheTypedQuantityAndCoinAndTheButtonsSendTheWholeOffer) {
  open();
  tapButton(HostTradeWindow::ADD);
  ASSERT_TRUE(HostTradeWindow::picking);
  const HostTradeWindow::Layout l = HostTradeWindow::layout();
  EXPECT_NE(textIn("Bình Máu Nhỏ", l.mine), nullptr) << "the bag list over the own column";
  EXPECT_NE(textIn("Mũ Sắt", l.mine), nullptr);
  tapOwnRow(1);  // the helmet: one of it, taken at once
  EXPECT_FALSE(HostTradeWindow::picking);
  // Slot 1 with quantity 1, sent without a question since the bag holds just one helmet.
  EXPECT_EQ(lastOffer(), std::make_pair(std::vector<std::pair<int, int>>{{1, 1}}, int64_t{0}));

  tapButton(HostTradeWindow::ADD);
  EXPECT_EQ(textIn("Mũ Sắt", l.mine), nullptr) << "an item offered whole leaves the list";
  // With the helmet gone from the list, row 0 is the potions, of which the bag holds five.
  tapOwnRow(0);  // the potions: how many is asked
  ASSERT_TRUE(HostChatField::instance().isShown);
  EXPECT_EQ(HostChatField::instance().strChat, "Nhập số lượng muốn giao dịch");
  EXPECT_EQ(HostChatField::instance().inputType, HostChatField::NUMERIC);
  type("3");
  // The helmet is sent again in front of the potions: an offer lists what is offered so far, in
  // the order it was added.
  EXPECT_EQ(lastOffer(), std::make_pair(std::vector<std::pair<int, int>>{{1, 1}, {0, 3}}, int64_t{0}));

  // Noted before three refused entries: 6 potions where the bag has 5, 1001 Coin where the player
  // has 1000, and text that is no number. The total must not have moved after them.
  const size_t sent = host.connection.sent.size();
  tapButton(HostTradeWindow::ADD);
  // The potions are still listed because 3 of the 5 are offered, not the whole stack.
  tapOwnRow(0);
  type("6");  // more than the bag holds
  EXPECT_EQ(HostInfo::topInfos.back(), "Số lượng không hợp lệ");
  tapButton(HostTradeWindow::COIN);
  EXPECT_EQ(HostChatField::instance().strChat, "Nhập số tiền muốn giao dịch");
  type("1001");
  EXPECT_EQ(HostInfo::topInfos.back(), "Bạn không đủ tiền");
  tapButton(HostTradeWindow::COIN);
  type("abc");
  EXPECT_EQ(HostInfo::topInfos.back(), "Số tiền không hợp lệ");
  EXPECT_EQ(host.connection.sent.size(), sent) << "nothing refused is sent";
  tapButton(HostTradeWindow::COIN);
  type("250");
  EXPECT_EQ(lastOffer().second, 250);

  tapOwnRow(0);  // the helmet, first of the own items, is taken back
  // Taking an item back keeps the rest, here the potions and the 250 Coin.
  EXPECT_EQ(lastOffer(), std::make_pair(std::vector<std::pair<int, int>>{{0, 3}}, int64_t{250}));

  tapButton(HostTradeWindow::CONFIRM);
  const TestConnection::Sent* confirm = host.lastOf(HostCmd::TRADE_CONFIRM);
  ASSERT_NE(confirm, nullptr);
  HostReader r(confirm->payload);
  EXPECT_EQ(r.readInt(), kTrade);
  // The player has sent four offers by now, but no offers message has come since open(), so the
  // revision is still 1. It counts what the server announced, not what was sent.
  EXPECT_EQ(r.readInt(), 1) << "the revision of the offers last heard";
  EXPECT_TRUE(HostCanvas::pleaseWaitShown()) << "the confirmation's answer is waited for";
  confirms(1, true, false);
  EXPECT_FALSE(HostCanvas::pleaseWaitShown());

  tapButton(HostTradeWindow::CANCEL);
  const TestConnection::Sent* cancel = host.lastOf(HostCmd::TRADE_CANCEL);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(HostReader(cancel->payload).readInt(), kTrade);
  // The cancel is a request: the window closes on the server's answer, which this test does not
  // give.
  EXPECT_TRUE(host.panel.isShown()) << "the window stays until the server ends the trade";
  EXPECT_EQ(GameHost::me().bag[0]->quantity, 5);
  EXPECT_EQ(GameHost::me().coin, 1000);
}

TEST_F(TradeWindow, KeysMoveOverTheOwnItemsAndTheButtonsAndTheSoftKeyCancels) {
  open();
  offers(2, {{0, kPotion, 2}}, 0, {}, 0);
  // The focus starts on the first own item, and fire there does what a tap on the row does.
  host.key(HostKey::CODE_FIRE);  // focus on the own potion row: taken back
  EXPECT_EQ(lastOffer().first, (std::vector<std::pair<int, int>>{}));
  // The server's next offers bring the potion back, so there is an item row again to step down
  // from. The revision goes to 3, which the confirmation below has to match.
  offers(3, {{0, kPotion, 2}}, 0, {}, 0);
  host.key(HostKey::CODE_DOWN);   // "Chọn vật phẩm"
  host.key(HostKey::CODE_RIGHT);  // "Nhập số tiền"
  host.key(HostKey::CODE_RIGHT);  // "Khóa"
  host.key(HostKey::CODE_FIRE);
  ASSERT_NE(host.lastOf(HostCmd::TRADE_CONFIRM), nullptr);
  confirms(3, true, false);
  // The focus has stayed on "Khóa" through the confirmation, so two steps left reach "Chọn vật
  // phẩm".
  host.key(HostKey::CODE_LEFT);  // "Nhập số tiền"
  host.key(HostKey::CODE_LEFT);  // "Chọn vật phẩm"
  host.key(HostKey::CODE_FIRE);
  EXPECT_TRUE(HostTradeWindow::picking);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_FALSE(HostTradeWindow::picking) << "the soft key leaves the bag list first";
  EXPECT_EQ(host.lastOf(HostCmd::TRADE_CANCEL), nullptr);
  // With the bag list gone, the same key now reaches the trade itself and sends the cancel.
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_NE(host.lastOf(HostCmd::TRADE_CANCEL), nullptr);
}

TEST_F(TradeWindow, TheTradesEndOrALostConnectionClosesTheWindow) {
  // One way for a trade to end, run by end, and the line it should leave behind.
  struct Case {
    const char* name;
    std::function<void(TradeWindow&)> end;
    std::string info;  // the line shown; empty: none
  };
  const std::vector<Case> cases = {
      {"done",
       [](TradeWindow&) {
         receive(HostCmd::TRADE_DONE,
                 [](HostWriter& w) { w.writeInt(kTrade), w.writeBoolean(true), w.writeUTF("Giao dịch thành công"); });
       },
       "Giao dịch thành công"},
      {"cancelled",
       [](TradeWindow&) {
         receive(HostCmd::TRADE_CANCEL,
                 [](HostWriter& w) { w.writeInt(kTrade), w.writeUTF("Nắng Sớm đã hủy giao dịch"); });
       },
       "Nắng Sớm đã hủy giao dịch"},
      {"the connection lost", [](TradeWindow&) { HostTrade::reset(); }, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Lines of the case before would otherwise satisfy or spoil the check on the last one.
    HostInfo::topInfos.clear();
    open();
    // Another trade's end is not this one's.
    receive(HostCmd::TRADE_CANCEL, [](HostWriter& w) { w.writeInt(kTrade + 1), w.writeUTF("?"); });
    // The message before carried id 8 while this trade is 7, so it must be ignored.
    ASSERT_TRUE(HostTrade::isOpen());
    // Puts up the wait for the server's answer, so that the check below can show that the trade's
    // end takes it away even though no confirmation came back.
    tapButton(HostTradeWindow::CONFIRM);
    ASSERT_TRUE(HostCanvas::pleaseWaitShown());
    k.end(*this);
    // The window follows the state of the trade on a frame, so one has to run before the panel is
    // checked.
    host.frame();
    EXPECT_FALSE(HostTrade::isOpen());
    EXPECT_FALSE(host.panel.isShown());
    EXPECT_FALSE(HostCanvas::pleaseWaitShown());
    if (k.info.empty()) {
      EXPECT_TRUE(HostInfo::topInfos.empty());
    } else {
      ASSERT_FALSE(HostInfo::topInfos.empty());
      EXPECT_EQ(HostInfo::topInfos.back(), k.info);
    }
    // Counted after the end, so the confirmation sent above is already included; the three calls
    // below must add nothing to it.
    const size_t sent = host.connection.sent.size();
    HostTrade::confirm();
    HostTrade::offerCoin(5);
    HostTrade::cancel();
    EXPECT_EQ(host.connection.sent.size(), sent) << "nothing is sent for a trade that is over";
  }
}
