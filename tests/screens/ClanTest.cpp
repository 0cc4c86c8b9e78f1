// The clan board: replace, prune and cap rules, the painted entry, the -51 decoder with its history
// form, and the side panel page with its option buttons.
#include <gtest/gtest.h>

#include <random>

#include "host/game/HostClan.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostWriter.h"
#include "host/text/HostFormat.h"
#include "resources/mResources.h"
#include "screens/ClanMessage.h"
#include "screens/ClanPanelPage.h"
#include "screens/ScreenDecoders.h"
#include "tests/support/TestHost.h"

namespace {

// Builds a board entry by hand. The defaults give a plain chat with 0 of 0 beans, and the name is
// "p" plus the id, so msg(2) is later found on screen as "p2".
ClanMessagePtr msg(int id, int type = ClanMessage::TYPE_CHAT, int recieve = 0, int maxCap = 0) {
  auto m = std::make_shared<ClanMessage>();
  m->id = id, m->type = type, m->recieve = recieve, m->maxCap = maxCap;
  m->playerName = std::string("p").append(std::to_string(id));
  m->chat = {"hi"};
  return m;
}

// The board's ids from index 0, the top, downwards; comparing them checks order, replacement and
// removal in one go.
std::vector<int> ids() {
  std::vector<int> out;
  for (const auto& m : ClanMessage::vMessage) out.push_back(m->id);
  return out;
}

// Writes a string as a 16-bit length and its raw bytes. The length counts bytes, not letters: "xin
// chào" has 8 letters but goes out as 9 in UTF-8.
void utf(HostWriter& w, const std::string& s) {
  w.writeShort(static_cast<int16_t>(s.size()));
  for (char c : s) w.writeByte(static_cast<int8_t>(c));
}

// One record of a -51 message.
void record(HostWriter& w, int type, int id, int playerId, const std::string& name) {
  w.writeByte(static_cast<int8_t>(type));
  w.writeInt(id);
  w.writeInt(playerId);
  utf(w, name);
  w.writeByte(1);           // role
  // The decoder adds the 1e9 back, so this value must come out as 1'700'000'000 in the decoder
  // test.
  w.writeInt(700'000'000);  // time - 1e9
  // The tail depends on the type: a chat carries its text and one byte, a bean request three
  // bytes, and a type 2 record ends after the time.
  if (type == 0) {
    utf(w, "xin chào");
    w.writeByte(0);
  } else if (type == 1) {
    w.writeByte(2);  // received
    w.writeByte(5);  // asked
    w.writeByte(1);  // to the top
  }
}

// For messages filled through writer(): they are rewound so that the handler reads from the start.
// The garbled test hands over a finished payload and dispatches it directly.
void dispatch(HostMessage& m) {
  m.rewind();
  HostDispatcher::dispatch(m);
}

}  // namespace

TEST(ClanMessage, SameIdReplacesInPlaceOrMovesToTheTop) {
  // Position -1 appends, which gives the order 1, 2, 3.
  for (int id : {1, 2, 3}) ClanMessage::addMessage(msg(id), -1, false);
  auto update = msg(2, ClanMessage::TYPE_BEANS, 1, 5);
  // Position 0 is ignored here because id 2 is already on the board: the new object takes over
  // index 1. Only the last argument, true in the call for id 3, moves a replaced entry to the top.
  ClanMessage::addMessage(update, 0, false);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ClanMessage::vMessage.elementAt(1), update);
  ClanMessage::addMessage(msg(3, ClanMessage::TYPE_BEANS, 2, 5), 0, true);
  EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
}

// A bean request is served once recieve equals maxCap, as in 5/5, 4/4 and 3/3 here. The chats
// stand at 0/0 and still stay, so the type counts as well as the numbers.
TEST(ClanMessage, ServedBeanRequestsArePrunedUpToTheMatchingEntry) {
  // Laid out directly: adding them one by one would prune the served ones already.
  for (auto m : {msg(1), msg(2, ClanMessage::TYPE_BEANS, 5, 5), msg(3, ClanMessage::TYPE_BEANS, 4, 4), msg(4),
                 msg(5, ClanMessage::TYPE_BEANS, 3, 3)})
    ClanMessage::vMessage.addElement(m);
  ASSERT_EQ(ClanMessage::vMessage.size(), 5);
  auto replacement = msg(4);
  ClanMessage::addMessage(replacement, 0, false);
  // Both served requests before the match go; the one after it stays until the next scan.
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(ClanMessage::vMessage.elementAt(1), replacement);
  // Id 6 matches nothing, so this scan runs through the whole board and also drops the served
  // request 5 that the previous scan never reached.
  ClanMessage::addMessage(msg(6), 0, false);
  EXPECT_EQ(ids(), (std::vector<int>{6, 1, 4}));
}

TEST(ClanMessage, BoardKeepsTwentyEntries) {
  // Appending to a full board leaves it as it was: 21 to 25 fall off the end again.
  for (int id = 1; id <= 25; ++id) ClanMessage::addMessage(msg(id), -1, false);
  std::vector<int> first20;
  for (int id = 1; id <= 20; ++id) first20.push_back(id);
  EXPECT_EQ(ids(), first20);
  // An entry inserted at the top pushes out the last one instead, so 20 goes and 19 becomes the
  // bottom.
  ClanMessage::addMessage(msg(99), 0, false);
  ASSERT_EQ(ClanMessage::vMessage.size(), 20);
  EXPECT_EQ(ClanMessage::vMessage.elementAt(0)->id, 99);
  EXPECT_EQ(ClanMessage::vMessage.elementAt(19)->id, 19);
}

TEST(ClanMessage, ElapsedTimeAndThePaintedEntry) {
  TestHost host;
  mResources::loadLanguague(0);
  auto m = msg(1);
  m->chat = {"một", "hai", "ba"};
  m->color = 1;
  m->role = 2;
  m->update();
  EXPECT_EQ(m->elapsedSeconds(), 0);  // time 0: not given
  // The entry's time is in seconds while the clock gives milliseconds, hence the division.
  m->time = HostClock::nowMillis() / 1000 - 42;
  m->update();
  EXPECT_EQ(m->elapsedSeconds(), 42);
  m->time = 0;
  // Ten seconds pass, so an update that still counted would give 52; with time 0 it must leave the
  // 42 alone.
  host.clock.advance(10'000);
  m->update();
  EXPECT_EQ(m->elapsedSeconds(), 42);  // keeps its last value

  host.g.beginFrame(640, 360);
  m->paint(host.g, 10, 50);
  const DrawCall* name = host.backend.findText("p1");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->font, FontRole::boldGreen2);
  EXPECT_EQ(name->x, 13);
  EXPECT_EQ(name->y, 51);
  // Of several chat lines the entry paints just the first, with "..." to mark the rest. Color 1
  // selects the red font.
  const DrawCall* line = host.backend.findText("một...");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->font, FontRole::red);
  EXPECT_EQ(line->y, 61);
  const DrawCall* ago = host.backend.findText(HostFormat::timeAgo(42) + " trước");
  ASSERT_NE(ago, nullptr);
  EXPECT_EQ(ago->align, 1);
  EXPECT_EQ(ago->x, 10 + host.panel.scrollWidth - 3);

  auto beans = msg(2, ClanMessage::TYPE_BEANS, 3, 5);
  beans->role = 7;
  host.g.beginFrame(640, 360);
  beans->paint(host.g, 0, 0);
  // A bean request shows its progress, recieve/maxCap, after the name.
  ASSERT_NE(host.backend.findText("p2 (3/5)"), nullptr);
  EXPECT_EQ(host.backend.findText("p2 (3/5)")->font, FontRole::boldDark);
  EXPECT_NE(host.backend.findText("Xin đậu " + HostFormat::timeAgo(0) + " trước"), nullptr);

  auto join = msg(3, ClanMessage::TYPE_JOIN);
  join->role = 0;
  host.g.beginFrame(640, 360);
  join->paint(host.g, 0, 0);
  EXPECT_EQ(host.backend.findText("p3")->font, FontRole::boldRed);
  EXPECT_NE(host.backend.findText("Xin vào"), nullptr);
}

TEST(ClanMessage, DecoderReadsOneMessageAndTheHistory) {
  TestHost host;
  mResources::loadLanguague(0);
  // The player is id 10, so records from that id are the player's own and those from 11 and 12 are
  // other members'.
  HostCharacter::me()->charId = 10;
  HostClan::role = HostClan::kLeader;
  ScreenDecoders::registerHandlers();

  HostMessage one(-51);
  one.writer().writeByte(ScreenDecoders::CLAN_ONE);
  record(one.writer(), 1, 5, 11, "Bà Lụa");
  dispatch(one);
  ASSERT_EQ(ClanMessage::vMessage.size(), 1);
  const ClanMessage& beans = *ClanMessage::vMessage.elementAt(0);
  EXPECT_EQ(beans.recieve, 2);
  EXPECT_EQ(beans.maxCap, 5);
  EXPECT_EQ(beans.time, 1'700'000'000);
  EXPECT_EQ(beans.option, (std::vector<std::string>{"Cho"}));

  HostMessage history(-51);
  history.writer().writeByte(ScreenDecoders::CLAN_HISTORY);
  history.writer().writeShort(3);
  record(history.writer(), 0, 1, 10, "Tôi");
  record(history.writer(), 2, 2, 12, "Ông Khê");
  record(history.writer(), 1, 3, 10, "Tôi");
  dispatch(history);
  // The single message came first and stays on top; the history is appended below it in the order
  // it was sent.
  EXPECT_EQ(ids(), (std::vector<int>{5, 1, 2, 3}));
  EXPECT_EQ(ClanMessage::vMessage.elementAt(1)->chat, (std::vector<std::string>{"xin chào"}));
  EXPECT_EQ(ClanMessage::vMessage.elementAt(2)->option, (std::vector<std::string>{"Hủy", "Nhận"}));
  EXPECT_TRUE(ClanMessage::vMessage.elementAt(3)->option.empty());  // the player's own request

  // A long chat is split to the panel width.
  HostMessage longChat(-51);
  // Written field by field because record() has a fixed chat text.
  longChat.writer().writeByte(ScreenDecoders::CLAN_ONE);
  longChat.writer().writeByte(0);
  longChat.writer().writeInt(8);
  longChat.writer().writeInt(12);
  utf(longChat.writer(), "Ông Khê");
  longChat.writer().writeByte(0);
  longChat.writer().writeInt(0);
  utf(longChat.writer(), std::string(60, 'x'));
  longChat.writer().writeByte(0);
  dispatch(longChat);
  // At 6 px a letter, 31 fit in 190 px, so 60 letters split into 31 and 29.
  EXPECT_EQ(ClanMessage::vMessage.elementAt(0)->chat.size(), 2u);  // 360 px in lines of 190 px

  // A truncated history changes nothing.
  HostMessage cut(-51);
  cut.writer().writeByte(ScreenDecoders::CLAN_HISTORY);
  cut.writer().writeShort(2);
  // This first record is complete, but the second breaks off after its type. Id 40 must not appear
  // either, so the board stays at 8, 5, 1, 2, 3.
  record(cut.writer(), 0, 40, 10, "A");
  cut.writer().writeByte(0);
  dispatch(cut);
  EXPECT_EQ(ClanMessage::vMessage.size(), 5);
  // The role is static and would otherwise carry over into later tests.
  HostClan::role = HostClan::kNoRole;
}

namespace {

// A host showing the clan page on its side panel.
struct ClanPageHost : TestHost {
  ClanPageHost() {
    mResources::loadLanguague(0);
    ClanPanelPage::install(panel);
    panel.setPage(ClanPanelPage::kPage);
    panel.show();
  }
};

}  // namespace

TEST(ClanMessage, PanelPageListsEntriesAndReportsOptionTaps) {
  ClanPageHost host;
  auto chat = msg(1);
  auto join = msg(2, ClanMessage::TYPE_JOIN);
  join->option = {"Hủy", "Nhận"};
  ClanMessage::addMessage(chat, -1, false);
  ClanMessage::addMessage(join, -1, false);
  std::vector<std::pair<int, int>> taps;
  // The callback is static but refers to the local list, so it has to be cleared before the test
  // returns.
  ClanPanelPage::onOption = [&](const ClanMessage& m, int k) { taps.emplace_back(m.id, k); };
  host.frame();
  ASSERT_NE(host.backend.findText("p1"), nullptr);
  const DrawCall* accept = host.backend.findText("Nhận");
  ASSERT_NE(accept, nullptr);
  // The join entry is the second row, so it starts one chat row below the top of the list.
  int rowY = ClanPanelPage::kListTop + ClanPanelPage::rowHeight(*chat);
  int bx = ClanPanelPage::buttonX(4, 1), by = ClanPanelPage::buttonY(rowY);
  EXPECT_EQ(accept->x, bx + ClanPanelPage::kButtonW / 2);
  host.tap(bx + 3, by + 3);
  // Entry id 2 and option index 1, which is "Nhận".
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{2, 1}}));
  ClanPanelPage::onOption = nullptr;
}

TEST(ClanMessage, ThePanelPageScrollsByDragWheelAndKeysAndADragIsNoTap) {
  ClanPageHost host;
  for (int id = 1; id <= 20; ++id) {
    auto m = msg(id, ClanMessage::TYPE_JOIN);
    m->option = {"Hủy", "Nhận"};
    ClanMessage::addMessage(m, -1, false);
  }
  std::vector<std::pair<int, int>> taps;
  ClanPanelPage::onOption = [&](const ClanMessage& m, int k) { taps.emplace_back(m.id, k); };
  host.frame();
  // A press on an option button dragged up 60 px scrolls the board and presses nothing.
  const int bx = ClanPanelPage::buttonX(4, 0) + 3, by = ClanPanelPage::buttonY(ClanPanelPage::kListTop) + 3;
  host.press(bx, by + 60);
  host.moveTo(bx, by + 50);
  // The finger comes up on the first row's button, yet no option may fire. The offset of 60
  // includes the first 10 px of movement, not just the 50 of this step.
  host.moveTo(bx, by);
  host.release(bx, by);
  EXPECT_EQ(ClanPanelPage::scroll.offset, 60);
  EXPECT_TRUE(taps.empty());
  EXPECT_TRUE(host.panel.isShown());
  // A negative wheel step scrolls down by one text row, and the up key below takes the same
  // distance back.
  host.wheel(-1);
  EXPECT_EQ(ClanPanelPage::scroll.offset, 60 + ClanPanelPage::kTextRow);
  host.key(HostKey::CODE_UP);
  EXPECT_EQ(ClanPanelPage::scroll.offset, 60);
  host.wheel(-100);  // stops at the end of the board
  const int rowH = ClanPanelPage::rowHeight(*ClanMessage::vMessage.elementAt(0));
  // The furthest offset puts the last row's bottom at the end of the visible list: total row
  // height less the list's height. All 20 entries are alike, so one row's height serves for the
  // total.
  EXPECT_EQ(ClanPanelPage::scroll.offset, 20 * rowH - ClanPanelPage::layout().listH);
  // A tap beside the page's plate closes the panel, as on the other pages.
  host.tap(ClanPanelPage::layout().panelW + 1, 100);
  EXPECT_FALSE(host.panel.isShown());
  ClanPanelPage::onOption = nullptr;
}

TEST(ClanMessage, GarbledMessagesNeverBreakTheBoard) {
  TestHost host;
  mResources::loadLanguague(0);
  ScreenDecoders::registerHandlers();
  // The fixed seed repeats the same messages on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 64);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> payload(static_cast<size_t>(length(rng)));
    for (auto& b : payload) b = static_cast<uint8_t>(byte(rng));
    // Even rounds alternate between kinds 0 and 1 so that many payloads get past the first byte;
    // odd rounds keep whatever was drawn. A payload may also be empty, which is why that is
    // checked first.
    if (!payload.empty() && i % 2 == 0) payload[0] = static_cast<uint8_t>(i % 4 == 0 ? 0 : 1);  // valid kinds
    HostMessage m(-51, payload);
    HostDispatcher::dispatch(m);
    // Checked after each message, so a failure stops at the round that broke the cap.
    ASSERT_LE(ClanMessage::vMessage.size(), ClanMessage::kMaxMessages);
  }
  host.panel.setPage(ClanPanelPage::kPage);
  ClanPanelPage::install(host.panel);
  host.panel.show();
  host.frames(2);  // whatever got in paints without harm
}
