// A trade in play: the real client ("demo", on the village where the server player "Mơ Hái Nấm"
// walks) accepts the server player's trade request in the popup, offers potions and Coin through the
// trade window's bag list, typed quantity and Coin, and confirms: the server player confirms after it
// and the items move, the client's bag and money then the server's; a trade cancelled from the window
// moves nothing; with another player (a raw connection of the test) the partner's confirmation shows
// before the player's own completes the trade.
#include <gtest/gtest.h>

#include "ServerPlaySupport.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTrade.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostReader.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostTradeWindow.h"
#include "tests/server/ServerTestSupport.h"

using namespace E2E;

namespace {

constexpr int kPotion = 8;  // the demo character's slot 0 holds ten
constexpr int kStone = 11;  // what the server player offers: three
constexpr int kMaxFrames = 3000;

int bagCount(const ServerCharacter& c, int templateId) {
  int n = 0;
  for (const auto& s : c.bag)
    if (s && s->templateId == templateId) n += s->quantity;
  return n;
}

class TradePlay : public LivePlay {
 protected:
  void SetUp() override {
    LivePlay::SetUp();
    // The hunter would walk to the village's items and pick them: the bag would change by itself.
    HostMobHunter::settings.isAutoPickItems = false;
  }
  // The server player's request, accepted with "y": the window opens on its offer.
  void openTrade() {
    // The server's threads may lag the headless frames on a loaded machine: each answer is waited
    // for by what it changes, not by the next message, which may have come in the frame that asked.
    ASSERT_EQ(play("frames 3\nserver invite trade\n"), "");
    ASSERT_TRUE(framesUntil([] { return HostGameScreen::yesNoPopup != nullptr; }, kMaxFrames));
    ASSERT_EQ(play("frames 2\n"), "");
    EXPECT_TRUE(textIn("Mơ Hái Nấm muốn giao dịch với bạn"));
    ASSERT_EQ(play("key y\n"), "");
    ASSERT_TRUE(framesUntil([] { return HostTrade::isOpen() && HostTrade::revision >= 1; }, kMaxFrames));
    ASSERT_EQ(play("frames 2\n"), "");
    ASSERT_TRUE(HostCanvas::panel && HostCanvas::panel->isShown());
    EXPECT_EQ(HostCanvas::panel->page(), HostPanel::Page::Trade);
    EXPECT_TRUE(textIs("Giao dịch - Mơ Hái Nấm"));
    EXPECT_TRUE(textIs("Tiền giao dịch: 2000")) << "the server player's offer from its content";
  }
  static std::string tapIn(const HostRect& r) {
    return "tap " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2) + "\n";
  }
  static std::string tapButton(HostTradeWindow::Button b) { return tapIn(HostTradeWindow::layout().buttons[b]); }
  // Two potions from the bag list and 300 Coin, each answered by the server's offers.
  void offerPotionsAndCoin() {
    const HostTradeWindow::Layout l = HostTradeWindow::layout();
    ASSERT_EQ(play(tapButton(HostTradeWindow::ADD) + "frames 1\n" + tapIn(l.row(l.mine, 0)) + "frames 1\n"), "");
    ASSERT_TRUE(HostChatField::instance().isShown) << "the quantity is asked";
    ASSERT_EQ(play("type 2\nkey Return\n"), "");
    ASSERT_TRUE(framesUntil([] { return HostTrade::revision >= 2; }, kMaxFrames)) << "the server's offers";
    ASSERT_EQ(play(tapButton(HostTradeWindow::COIN) + "frames 1\ntype 300\nkey Return\n"), "");
    ASSERT_TRUE(framesUntil([] { return HostTrade::revision >= 3; }, kMaxFrames));
    ASSERT_EQ(play("frames 2\n"), "");
    ASSERT_EQ(HostTrade::mine.items.size(), 1u);
    EXPECT_EQ(HostTrade::mine.items[0].item->quantity, 2);
    EXPECT_EQ(HostTrade::mine.coin, 300);
    EXPECT_TRUE(textIs("Tiền giao dịch: 300"));
  }
};

}  // namespace

TEST_F(TradePlay, ATradeBothConfirmMovesTheItemsAndTheClientShowsTheServersBagAndMoney) {
  const ServerCharacter before = me();
  openTrade();
  offerPotionsAndCoin();
  EXPECT_EQ(stateDifference(me()), "") << "nothing moved while offering";
  ASSERT_EQ(play(tapButton(HostTradeWindow::CONFIRM)), "");
  ASSERT_TRUE(framesUntil([] { return !HostTrade::isOpen(); }, kMaxFrames));
  // The bag and money messages come with the end.
  ASSERT_TRUE(framesUntil([&] { return stateDifference(me()).empty(); }, kMaxFrames)) << stateDifference(me());
  ASSERT_EQ(play("frames 2\n"), "");
  EXPECT_FALSE(HostCanvas::panel->isShown()) << "the window closes with the trade";
  EXPECT_TRUE(textIs("Giao dịch thành công"));
  const ServerCharacter after = me();
  EXPECT_EQ(bagCount(after, kPotion), bagCount(before, kPotion) - 2);
  EXPECT_EQ(bagCount(after, kStone), bagCount(before, kStone) + 3);
  EXPECT_EQ(after.coin, before.coin - 300 + 2000);
  EXPECT_EQ(stateDifference(after), "");
  EXPECT_EQ(messages("send", HostCmd::TRADE_CONFIRM).size(), 1u);
}

TEST_F(TradePlay, ATradeCancelledFromTheWindowMovesNothing) {
  const ServerCharacter before = me();
  openTrade();
  offerPotionsAndCoin();
  ASSERT_EQ(play(tapButton(HostTradeWindow::CANCEL)), "");
  ASSERT_TRUE(framesUntil([] { return !HostTrade::isOpen(); }, kMaxFrames));
  ASSERT_EQ(play("frames 2\n"), "");
  EXPECT_FALSE(HostCanvas::panel->isShown());
  EXPECT_TRUE(textIs("Lãng Du đã hủy giao dịch"));
  ASSERT_EQ(play("frames 30\n"), "");
  const ServerCharacter after = me();
  EXPECT_EQ(after.coin, before.coin);
  EXPECT_EQ(after.bag, before.bag);
  EXPECT_EQ(stateDifference(after), "");
  EXPECT_FALSE(server->world().inTrade(kCharId));
}

TEST_F(TradePlay, WithAnotherPlayerThePartnersConfirmationShowsAndTheOwnCompletesTheTrade) {
  constexpr int kMember = 1002;  // "nangsom", beside the demo character
  ServerTest::RawClient other(server->port());
  other.send(*ServerTest::loginMessage("nangsom", kPassword));
  ASSERT_TRUE(other.waitFor(HostCmd::MAP_INFO));
  const ServerCharacter mineBefore = me(), hersBefore = *server->world().character(kMember);
  // The member's own trade request (the player menu's "Giao dịch").
  HostMessage ask(HostCmd::INVITE_SEND);
  ask.writer().writeByte(2), ask.writer().writeInt(kCharId);
  other.send(ask);
  ASSERT_TRUE(framesUntil([] { return HostGameScreen::yesNoPopup != nullptr; }, kMaxFrames));
  ASSERT_EQ(play("frames 2\n"), "");
  EXPECT_TRUE(textIn("Nắng Sớm muốn giao dịch với bạn"));
  ASSERT_EQ(play("key y\n"), "");
  auto opened = other.waitFor(HostCmd::TRADE_OPEN);
  ASSERT_TRUE(opened) << "the member's side opens too";
  const int id = HostReader(opened->payload).readInt();
  ASSERT_TRUE(framesUntil([] { return HostTrade::isOpen() && HostTrade::revision >= 1; }, kMaxFrames));

  // The member offers one big potion (its slot 1) and 700 Coin, then confirms what it sees.
  HostMessage offer(HostCmd::TRADE_OFFER);
  offer.writer().writeInt(id), offer.writer().writeByte(1), offer.writer().writeByte(1), offer.writer().writeInt(1);
  offer.writer().writeLong(700);
  other.send(offer);
  int revision = 0;
  while (auto m = other.waitFor(HostCmd::TRADE_OFFER)) {
    HostReader r(m->payload);
    r.readInt();
    revision = r.readInt();
    if (revision >= 2) break;
  }
  ASSERT_GE(revision, 2);
  HostMessage confirm(HostCmd::TRADE_CONFIRM);
  confirm.writer().writeInt(id), confirm.writer().writeInt(revision);
  other.send(confirm);
  ASSERT_TRUE(framesUntil([] { return HostTrade::partners.confirmed; }, kMaxFrames));
  ASSERT_EQ(play("frames 2\n"), "");
  const HostTradeWindow::Layout l = HostTradeWindow::layout();
  auto locked = textIs("ĐÃ KHÓA");
  ASSERT_TRUE(locked) << "the partner's confirmation shows";
  EXPECT_GE((*locked)["x"].get<int>(), l.partners.x);
  EXPECT_TRUE(textIs("Tiền giao dịch: 700"));
  EXPECT_TRUE(textIn("Bình Máu Lớn"));

  ASSERT_EQ(play(tapButton(HostTradeWindow::CONFIRM)), "");
  ASSERT_TRUE(framesUntil([] { return !HostTrade::isOpen(); }, kMaxFrames));
  ASSERT_TRUE(framesUntil([&] { return stateDifference(me()).empty(); }, kMaxFrames)) << stateDifference(me());
  const ServerCharacter mineAfter = me(), hersAfter = *server->world().character(kMember);
  EXPECT_EQ(mineAfter.coin, mineBefore.coin + 700);
  EXPECT_EQ(hersAfter.coin, hersBefore.coin - 700);
  EXPECT_EQ(bagCount(mineAfter, 9), bagCount(mineBefore, 9) + 1);
  EXPECT_EQ(bagCount(hersAfter, 9), bagCount(hersBefore, 9) - 1);
  EXPECT_TRUE(other.waitFor(HostCmd::TRADE_DONE)) << "the member is told";
}
