// The hub's messages: welfare and news decoding from byte fixtures, cut-short payloads, the
// requests, and what a reply opens.
#include "host/net/HostDispatcher.h"
#include "host/ui/HostInfo.h"
#include "tests/features/FeaturesTestSupport.h"

namespace {

using TF = TorvaneFeatures;

// Only templates 1 and 8 and options 0 and 9 exist here, so the fixtures can use other ids, such
// as 999 and 200, as unknown ones.
void useSmallItemTable() {
  HostItemTemplates::clear();
  HostItemTemplates::add({1, "Kiếm Sắt", 101, "Thanh kiếm bền.", 0});
  HostItemTemplates::add({8, "Bình Máu Nhỏ", 131, "", 6});
  HostItemTemplates::addOption({0, "Tấn công +#"});
  HostItemTemplates::addOption({9, "$Hút máu #%"});
}

// Two tabs: the first with a skipped entry before its milestones, the second with accumulation text.
struct WelfareFixture {
  // The tabs are kept beside the whole payload, so that a test can work out where each one ends or
  // send one alone.
  Bytes tabA, tabB, payload;
  WelfareFixture() {
    // The tab's id is 7 and the last two arguments are maxTab 4 and action 11. The skipped entry
    // belongs to tab 9. A milestone's leading arguments are status, owning tab, tabId, id, name,
    // maxCount, active and count.
    tabA =
        Wire::tab("Nạp", 7, "Nạp tích lũy", "",
                  {
                      Wire::skipped(1, 9),
                      Wire::moc(1, 7, 3, 55, "Mốc 1", 10, 0, 10,
                                {Wire::item(1, 5, {{0, 25}, {9, 3}, {200, 1}}, "info", "content"), Wire::item(999, 2)}),
                      Wire::moc(2, 7, 3, 56, "Mốc 2", 20, 1, 4, {}),
                      Wire::moc(0, 7, 3, 57, "Mốc 3", 30, 2, 0, {}),
                  },
                  4, 11);
    tabB = Wire::tab("Đăng nhập", 1, "Đăng nhập mỗi ngày", "Đã đăng nhập: 3 ngày",
                     {
                         Wire::moc(0, 1, 1, 60, "Ngày 1", 1, 0, 1, {Wire::item(8, 1)}),
                     });
    payload = Wire::welfare({tabA, tabB});
  }
};

}  // namespace

class Messages : public HubTest {
 protected:
  // The table must be filled before a message is decoded, because items and options are looked up
  // in it during decoding.
  Messages() { useSmallItemTable(); }
};

TEST_F(Messages, WelfareMessageDecodesTabsMilestonesAndItems) {
  WelfareFixture f;
  dispatchNow(TF::CMD_PHUCLOI, f.payload);
  ASSERT_EQ(TF::phucLoiTabs.size(), 2u);

  const TF::PhucLoiTab& a = TF::phucLoiTabs[0];
  EXPECT_EQ(a.name, "Nạp");
  EXPECT_EQ(a.maxTab, 4);
  EXPECT_EQ(a.idTab, 7);
  EXPECT_EQ(a.info, "Nạp tích lũy");
  EXPECT_EQ(a.action, 11);
  EXPECT_EQ(a.tichLuy, "");
  ASSERT_EQ(a.mocs.size(), 3u) << "the entry of another tab gives no milestone";
  const TF::PhucLoiMoc& m1 = a.mocs[0];
  EXPECT_EQ(m1.index, 1) << "the skipped entry is counted";
  EXPECT_EQ(a.mocs[1].index, 2);
  EXPECT_EQ(a.mocs[2].index, 3);
  // Only status 1 means received; the other two milestones carry 2 and 0.
  EXPECT_TRUE(m1.received);
  EXPECT_FALSE(a.mocs[1].received) << "status 2 is not received";
  EXPECT_FALSE(a.mocs[2].received);
  EXPECT_EQ(m1.tabId, 3);
  EXPECT_EQ(m1.id, 55);
  EXPECT_EQ(m1.name, "Mốc 1");
  EXPECT_EQ(m1.maxCount, 10);
  EXPECT_EQ(m1.active, 0);
  EXPECT_EQ(m1.count, 10);
  EXPECT_EQ(a.mocs[1].active, 1);
  EXPECT_EQ(a.mocs[2].active, 2);

  ASSERT_EQ(m1.items.size(), 2u);
  const HostItem& sword = *m1.items[0];
  // Compares addresses: the item points at the table's own entry and not at a copy.
  EXPECT_EQ(sword.template_, HostItemTemplates::get(1));
  EXPECT_EQ(sword.quantity, 5);
  EXPECT_EQ(sword.info, "info");
  EXPECT_EQ(sword.content, "content");
  // The unknown third option keeps its place as an empty slot, so readers must test a slot before
  // using it. An unknown template likewise keeps the item, with a null template.
  ASSERT_EQ(sword.options.size(), 3u);
  ASSERT_TRUE(sword.options[0].has_value());
  EXPECT_EQ(sword.options[0]->optionText(), "Tấn công +25");
  ASSERT_TRUE(sword.options[1].has_value());
  EXPECT_EQ(sword.options[1]->optionColor(), "Hút máu 3%");
  EXPECT_FALSE(sword.options[2].has_value()) << "unknown option id: empty slot";
  EXPECT_EQ(m1.items[1]->template_, nullptr) << "unknown template id";
  EXPECT_EQ(m1.items[1]->quantity, 2);
  EXPECT_TRUE(a.mocs[1].items.empty());

  const TF::PhucLoiTab& b = TF::phucLoiTabs[1];
  EXPECT_EQ(b.tichLuy, "Đã đăng nhập: 3 ngày");
  ASSERT_EQ(b.mocs.size(), 1u);
  EXPECT_EQ(b.mocs[0].index, 0);
  EXPECT_EQ(b.mocs[0].items[0]->template_->name, "Bình Máu Nhỏ");
}

TEST_F(Messages, CountsAbove127AreCountsAndNonPositiveItemCountsReadNothing) {
  std::vector<Bytes> entries;
  // With the two milestones added below this makes 201 entries. Read as a signed byte that count
  // would be -55 and nothing would be decoded.
  for (int j = 0; j < 199; ++j) entries.push_back(Wire::skipped(0, 2));
  entries.push_back(Wire::moc(0, 1, 1, 1, "zero", 1, 0, 0, {}));
  // A negative item count: nothing is read for items, the next entry follows at once.
  Bytes negative;
  // The fields are written by hand in wire order, ending with an item count of -5. It is treated
  // as no items, not as an error.
  negative.s32(0).s32(1).s32(1).s32(2).str("neg").s32(1).s8(0).s32(0).s32(-5);
  entries.push_back(negative);
  dispatchNow(TF::CMD_PHUCLOI, Wire::welfare({Wire::tab("T", 1, "", "", entries)}));
  ASSERT_EQ(TF::phucLoiTabs.size(), 1u);
  const auto& mocs = TF::phucLoiTabs[0].mocs;
  ASSERT_EQ(mocs.size(), 2u);
  EXPECT_EQ(mocs[0].index, 199);
  EXPECT_EQ(mocs[1].index, 200);
  EXPECT_EQ(mocs[1].name, "neg");
  EXPECT_TRUE(mocs[1].items.empty());

  // The same check for news: 200 would be -56 as a signed byte.
  std::vector<Wire::Article> many;
  for (int i = 0; i < 200; ++i) many.push_back({i, std::string("t").append(std::to_string(i)), ""});
  dispatchNow(TF::CMD_BANGTIN, Wire::news(many));
  ASSERT_EQ(TF::bangTin.size(), 200u);
  EXPECT_EQ(TF::bangTin[199].title, "t199");
}

TEST_F(Messages, NewsMessageReplacesTheArticles) {
  dispatchNow(TF::CMD_BANGTIN, Wire::news({{5, "Tiêu đề", "Nội dung"}, {6, "Hai", ""}, {6, "Hai", ""}}));
  ASSERT_EQ(TF::bangTin.size(), 3u);
  EXPECT_EQ(TF::bangTin[0].id, 5);
  EXPECT_EQ(TF::bangTin[0].title, "Tiêu đề");
  EXPECT_EQ(TF::bangTin[0].info, "Nội dung");
  EXPECT_EQ(TF::bangTin[2].title, "Hai") << "the same article twice is kept twice";
  // An empty list is a valid message and clears the articles; it does not mean that nothing has
  // changed.
  dispatchNow(TF::CMD_BANGTIN, Wire::news({}));
  EXPECT_TRUE(TF::bangTin.empty());
}

TEST_F(Messages, EmptyWelfareMessageResetsTheSelectedTab) {
  // With no tabs left the index has to end at 0, not at -1 as a plain clamp to the last tab would
  // give.
  TF::selTab = 3;
  dispatchNow(TF::CMD_PHUCLOI, Wire::welfare({}));
  EXPECT_TRUE(TF::phucLoiTabs.empty());
  EXPECT_EQ(TF::selTab, 0);
}

TEST_F(Messages, WelfareCutAtEveryByteKeepsWholeTabsAndRunsNoStepAfterDecoding) {
  WelfareFixture full;
  // Two bytes come before the first tab, the second being the tab count. The check below confirms
  // that the payload holds nothing else, so endA is exactly where the first tab is complete.
  const size_t endA = 2 + full.tabA.size(), endB = endA + full.tabB.size();
  ASSERT_EQ(endB, full.payload.size());
  // The full length is left out, since only a shortened payload has to throw.
  for (size_t n = 0; n < full.payload.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut at " << n);
    // Each cut starts from the same old state. The selected tab of 5 is out of range on purpose:
    // if it is still 5 afterwards, the clamp after decoding did not run.
    TF::phucLoiTabs.assign(1, TF::PhucLoiTab{});
    TF::phucLoiTabs[0].name = "old";
    TF::openPhucLoiOnReceive = true;
    TF::view = TF::VIEW_GRID;
    TF::selTab = 5;
    HostInfo::showWait();
    Bytes cut;
    cut.data.assign(full.payload.data.begin(), full.payload.data.begin() + static_cast<long>(n));
    HostMessage msg(TF::CMD_PHUCLOI, cut.data);
    // Calls the handler directly, because the dispatcher swallows the read error that is checked
    // here.
    EXPECT_THROW(TF::onPhucLoi(msg), HostReadError);

    // Below 2 bytes the old tab is still there. From 2 up to endA the list is empty, and from endA
    // on it holds the first tab. The second is never complete, so the size stays 1.
    size_t expectedTabs = n < 2 ? 1 : (n >= endA ? 1 : 0);
    ASSERT_EQ(TF::phucLoiTabs.size(), expectedTabs);
    if (n < 2) {
      EXPECT_EQ(TF::phucLoiTabs[0].name, "old") << "the list is emptied only after the count";
    }
    if (n >= endA) {
      EXPECT_EQ(TF::phucLoiTabs[0].name, "Nạp");
      EXPECT_EQ(TF::phucLoiTabs[0].mocs.size(), 3u);
    }
    // The flag and the wait indicator are dealt with only after a full decode, so a request with a
    // broken reply still counts as open.
    EXPECT_TRUE(TF::openPhucLoiOnReceive);
    EXPECT_TRUE(HostInfo::waitShown);
    EXPECT_EQ(TF::view, TF::VIEW_GRID);
    EXPECT_EQ(TF::selTab, 5) << "not clamped";
  }
}

TEST_F(Messages, CutInsideAMilestoneOrItemAppendsNothingOfIt) {
  // One tab, one milestone with two items; cut inside the second item's options.
  Bytes item2 = Wire::item(1, 1, {{0, 1}, {0, 2}});
  Bytes payload =
      Wire::welfare({Wire::tab("T", 1, "", "", {Wire::moc(0, 1, 1, 1, "m", 1, 0, 0, {Wire::item(8, 1), item2})})});
  Bytes cut;
  cut.data.assign(payload.data.begin(), payload.data.end() - 3);
  HostMessage msg(TF::CMD_PHUCLOI, cut.data);
  // A tab joins the list only once it is read to its end, so the complete first item is dropped
  // along with the cut one.
  EXPECT_THROW(TF::onPhucLoi(msg), HostReadError);
  EXPECT_TRUE(TF::phucLoiTabs.empty()) << "the tab was not complete";
}

TEST_F(Messages, NewsCutAtEveryByteKeepsWholeArticles) {
  Bytes payload = Wire::news({{1, "Một", "Nội dung một"}, {2, "Hai", "Nội dung hai"}});
  // Two leading bytes, a 4 byte id, then two texts, each with a 2 byte length before it. The size
  // of a std::string counts UTF-8 bytes, not letters, which is what the wire holds.
  const size_t firstEnd = 2 + 4 + 2 + std::string("Một").size() + 2 + std::string("Nội dung một").size();
  for (size_t n = 0; n < payload.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut at " << n);
    TF::bangTin.assign(1, TF::BangTinEntry{9, "old", ""});
    TF::openBangTinOnReceive = true;
    HostInfo::showWait();
    Bytes cut;
    cut.data.assign(payload.data.begin(), payload.data.begin() + static_cast<long>(n));
    HostMessage msg(TF::CMD_BANGTIN, cut.data);
    EXPECT_THROW(TF::onBangTin(msg), HostReadError);
    // As with the tabs: the old article survives until the count is read, then the list is empty
    // until the first new article is whole.
    size_t expected = n < 2 ? 1 : (n >= firstEnd ? 1 : 0);
    ASSERT_EQ(TF::bangTin.size(), expected);
    if (n < 2) {
      EXPECT_EQ(TF::bangTin[0].title, "old");
    }
    if (n >= firstEnd) {
      EXPECT_EQ(TF::bangTin[0].title, "Một");
    }
    EXPECT_TRUE(TF::openBangTinOnReceive);
    EXPECT_TRUE(HostInfo::waitShown);
    EXPECT_EQ(TF::view, TF::VIEW_NONE);
  }
}

TEST_F(Messages, NegativeTextLengthFailsAtThatField) {
  Bytes payload = Wire::news({{1, "Một", ""}});
  // Appends a second article by hand, its id and then a title length of -4, and raises the count
  // to 2 so that the decoder reads it.
  payload.s32(2).s16(-4);
  payload.data[1] = 2;  // the second article's title has length -4
  HostMessage msg2(TF::CMD_BANGTIN, payload.data);
  EXPECT_THROW(TF::onBangTin(msg2), HostReadError);
  ASSERT_EQ(TF::bangTin.size(), 1u);
  EXPECT_EQ(TF::bangTin[0].title, "Một");
}

TEST_F(Messages, HugeRewardCountFailsAtThePayloadEndWithoutReserving) {
  Bytes payload;
  payload.s8(0).u8(1).str("").s32(0).s32(1).str("").s32(0).str("").u8(1);
  // The entry ends with a count of two billion items and no data for them. Reserving space for
  // that count up front could fail on memory before the read error is reached.
  payload.s32(0).s32(1).s32(1).s32(1).str("").s32(1).s8(0).s32(0).s32(2'000'000'000);
  HostMessage msg(TF::CMD_PHUCLOI, payload.data);
  EXPECT_THROW(TF::onPhucLoi(msg), HostReadError) << "a read error, not an allocation failure";
  EXPECT_TRUE(TF::phucLoiTabs.empty());
}

TEST_F(Messages, DispatcherRoutesBothCodesAndSwallowsADecodeError) {
  deliver(TF::CMD_BANGTIN, Wire::news({{1, "a", "b"}}));
  // Announces three tabs and holds none, so decoding throws. The message after it must still be
  // handled in the same frame.
  deliver(TF::CMD_PHUCLOI, Bytes().s8(0).u8(3));
  deliver(TF::CMD_PHUCLOI, Wire::welfare({Wire::tab("T", 1, "", "", {})}));
  host.frame();
  EXPECT_EQ(TF::bangTin.size(), 1u);
  ASSERT_EQ(TF::phucLoiTabs.size(), 1u);
  EXPECT_EQ(TF::phucLoiTabs[0].name, "T");
}

TEST_F(Messages, SendAndSendIntBuildTheRequests) {
  TF::send(TF::CMD_BANGTIN);
  // Integers go out with the highest byte first. -2 shows the two's complement form, FF FF FF FE,
  // and the next value has four different bytes, so a wrong order would show.
  TF::sendInt(TF::CMD_CLAIM_MOC, -2);
  TF::sendInt(TF::CMD_CLAIM_MOC, 0x01020304);
  ASSERT_EQ(sent().size(), 3u);
  EXPECT_EQ(sent()[0].cmd, TF::CMD_BANGTIN);
  EXPECT_TRUE(sent()[0].payload.empty());
  EXPECT_EQ(sent()[1].payload, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(sent()[2].payload, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(Messages, ReplyAfterTheGridWasClosedStillOpensItsViewAndAnUnaskedOneOnlyRefreshes) {
  registerAllImages();
  openGrid();
  host.tap(Img::CELL_X0 + 2 * Img::CELL_DX, Img::CELL_Y);
  // Closes the grid before the reply arrives. The request stays open, as the flag and the wait
  // indicator do not depend on the view.
  host.key(HostKey::CODE_RIGHT_SOFT);
  ASSERT_EQ(TF::view, TF::VIEW_NONE);
  EXPECT_TRUE(HostInfo::waitShown);
  deliver(TF::CMD_PHUCLOI, WelfareFixture().payload);
  host.frame();
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
  // The flag serves one reply only. As it is now cleared, the welfare message sent below refreshes
  // the data without opening a view.
  EXPECT_FALSE(TF::openPhucLoiOnReceive);
  EXPECT_FALSE(HostInfo::waitShown);

  host.key(HostKey::CODE_RIGHT_SOFT);
  ASSERT_EQ(TF::view, TF::VIEW_NONE);
  deliver(TF::CMD_BANGTIN, Wire::news({{1, "a", "b"}}));
  deliver(TF::CMD_PHUCLOI, Wire::welfare({}));
  host.frame();
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  EXPECT_EQ(TF::bangTin.size(), 1u);
  EXPECT_TRUE(TF::phucLoiTabs.empty());
}

TEST_F(Messages, NewsWhileTheBoardIsOpenReselectsTheClampedArticle) {
  registerAllImages();
  openNews(Wire::news({{1, "a", ""}, {2, "b", ""}, {3, "c", ""}}));
  TF::selectNews(2);
  TF::scrollY = 10;
  // Drawing fills newsLines for the selected article, so its absence later proves that it was
  // dropped.
  host.frame();
  ASSERT_TRUE(TF::newsLines.has_value());
  // The new list has two articles, so the selected index 2 becomes 1. The stored lines belong to
  // the old text and the offset to its length, so both are reset.
  dispatchNow(TF::CMD_BANGTIN, Wire::news({{1, "x", ""}, {2, "y", ""}}));
  EXPECT_EQ(TF::selTab, 1);
  EXPECT_EQ(TF::scrollY, 0);
  EXPECT_FALSE(TF::newsLines.has_value());
  EXPECT_EQ(TF::view, TF::VIEW_BANGTIN);
}

TEST_F(Messages, WelfareMessageOpensThePanelOnTheLastTabWhenItStillExists) {
  registerAllImages();
  WelfareFixture f;
  openWelfare(f.payload);
  TF::selTab = 1;
  host.key(HostKey::CODE_RIGHT_SOFT);
  // Set by hand in place of a tap on the grid entry. It is needed before each reply, because a
  // reply that opens the view clears it.
  TF::openPhucLoiOnReceive = true;
  dispatchNow(TF::CMD_PHUCLOI, f.payload);
  EXPECT_EQ(TF::selTab, 1);
  host.key(HostKey::CODE_RIGHT_SOFT);
  TF::openPhucLoiOnReceive = true;
  // Only one tab comes this time, so the remembered index 1 no longer exists and falls back to 0.
  dispatchNow(TF::CMD_PHUCLOI, Wire::welfare({f.tabA}));
  EXPECT_EQ(TF::selTab, 0);
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
}
