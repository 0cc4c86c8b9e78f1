// The welfare panel through the frame loop: layout, captions, milestone rules, scrolling and hit
// rectangles, claim and purchase with the confirmation dialog.
//
// Reference layout (background 415 x 261 at (112, 49); sx(v) = sy(v) = v / 4): close centre (514, 67);
// tab i at (135, 111 + 24 i) 60 x 20; header centre (359, 91); list (242, 109, 265, 180); rows 250 x 60
// with a pitch of 65; name at (246, top + 2); progress right edge 485; item line at top + 18; slot k at
// x 246 + 34 k (30 px); button (435, item line) 50 x 20, caption centre (460, item line + 5).
#include "host/ui/HostInfo.h"
#include "host/ui/HostScreen.h"
#include "tests/features/FeaturesTestSupport.h"

namespace {

using TF = TorvaneFeatures;

// PITCH is the 60 px row frame plus the 5 px gap. LIST_Y is also the upper limit for hits on
// partly hidden rows.
constexpr int LIST_Y = 109, PITCH = 65, BTN_X = 435, SLOT_X0 = 246;

// Takes the index of the drawn row, not the entry index sent to the server: skipped entries have
// no row. The scroll must be the offset in force when the frame was painted.
int rowTop(int i, int scroll = 0) { return LIST_Y + PITCH * i - scroll; }
int itemTop(int i, int scroll = 0) { return rowTop(i, scroll) + 18; }

// Gives an empty string when there is no dialog or it is of another type, so a comparison with the
// expected text fails instead of crashing.
std::string dialogText() {
  auto* d = dynamic_cast<HostBasicMessageDialog*>(HostCanvas::currentDialog);
  return d ? d->info : std::string();
}

// Free milestones, not received, one sword each, in a tab of id 2.
Bytes plainTab(int rows, std::string_view name = "Tab") {
  std::vector<Bytes> entries;
  // At 5 of 5 every row can be claimed, so a tap on its button sends at once. Nothing is skipped
  // here, so row i also has entry index i.
  for (int i = 0; i < rows; ++i)
    entries.push_back(Wire::moc(0, 2, 2, i, "Hàng " + std::to_string(i), 5, 0, 5, {Wire::item(1, 1)}));
  return Wire::tab(name, 2, "info", "", entries);
}

}  // namespace

class Welfare : public HubTest {
 protected:
  Welfare() {
    registerAllImages();
    HostItemTemplates::clear();
    HostItemTemplates::add({1, "Kiếm Sắt", 101, "Thanh kiếm bền.", 0});
  }
  // Rows of tab A: a received free milestone with two items, a purchase for 20 Coin, a free one at 0/30.
  Bytes fixture() {
    // The skipped entry takes index 0 without getting a row, so "Mốc 1" to "Mốc 3" are rows 0 to 2
    // but entries 1 to 3. Item 999 has no template, and the second tab has id 1, which brings in
    // the exact count rule.
    return Wire::welfare({
        Wire::tab(
            "Nạp", 7, "Nạp tích lũy", "",
            {Wire::skipped(0, 9), Wire::moc(1, 7, 3, 55, "Mốc 1", 10, 0, 10, {Wire::item(1, 5), Wire::item(999, 2)}),
             Wire::moc(0, 7, 3, 56, "Mốc 2", 20, 1, 4, {}), Wire::moc(0, 7, 3, 57, "Mốc 3", 30, 2, 0, {})}),
        Wire::tab("Đăng nhập", 1, "Đăng nhập mỗi ngày", "Đã đăng nhập: 3 ngày",
                  {Wire::moc(0, 1, 1, 60, "Ngày 1", 1, 0, 1, {}), Wire::moc(0, 1, 1, 61, "Ngày 2", 1, 0, 2, {})}),
    });
  }
  const DrawCall* text(std::string_view t) { return host.backend.findText(t); }
  // A failed ASSERT_NE leaves only this helper, not the calling test, which goes on with its next
  // check. The trace names the text that was looked up.
  void expectText(std::string_view t, int x, int y, int align, FontRole font) {
    SCOPED_TRACE(std::string(t));
    const DrawCall* c = text(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x, x);
    EXPECT_EQ(c->y, y);
    EXPECT_EQ(c->align, align);
    EXPECT_EQ(c->font, font);
  }
  // The tops come in drawing order, so comparing whole vectors checks which rows are drawn, their
  // positions and their order at once.
  std::vector<int> rowFrameTops() {
    std::vector<int> tops;
    for (const DrawCall* c : host.backend.images("/phucloi/khungitem.png")) tops.push_back(c->y);
    return tops;
  }
};

TEST_F(Welfare, RowsSlotsButtonsAndCaptionsSitWhereTheLayoutSays) {
  openWelfare(fixture());
  host.frame();
  const DrawCall* bg = host.backend.findImage("/torvane/phucloi_bg.png");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->x, 112);
  EXPECT_EQ(bg->y, 49);
  ASSERT_NE(host.backend.findImage("/phucloi/index1.png"), nullptr);
  EXPECT_EQ(host.backend.findImage("/phucloi/index1.png")->y, 111) << "tab 0 selected";
  EXPECT_EQ(host.backend.findImage("/phucloi/index0.png")->y, 135);
  EXPECT_EQ(host.backend.findImage("/phucloi/index0.png")->x, 135);
  expectText("Nạp", 165, 116, 2, FontRole::boldDark);
  expectText("Đăng nhập", 165, 140, 2, FontRole::boldDark);
  // Tab 0 has no second header text, so its first one is shown.
  expectText("Nạp tích lũy", 359, 91, 2, FontRole::boldWhite);
  EXPECT_EQ(text("Nạp tích lũy")->shadow, FontRole::grey);

  EXPECT_EQ(rowFrameTops(), (std::vector<int>{rowTop(0), rowTop(1), rowTop(2)}));
  expectText("Mốc 1", 246, rowTop(0) + 2, 0, FontRole::boldWhite);
  expectText("Mốc 3", 246, rowTop(2) + 2, 0, FontRole::boldWhite);
  EXPECT_EQ(text("Mốc 1")->clipRect, (HostRect{242, 109, 265, 180}));
  // Progress only for the free milestone not yet received.
  expectText("0/30", 485, rowTop(2) + 2, 1, FontRole::boldWhite);
  // The first row is at 10 of 10 but already received, and the second is a purchase, so neither
  // may show its count.
  EXPECT_EQ(text("10/10"), nullptr);
  EXPECT_EQ(text("4/20"), nullptr);

  auto slots = host.backend.images("/phucloi/btnItem.png");
  // Only the first row has items. The one without a template still gets its slot and its quantity.
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0]->x, SLOT_X0);
  EXPECT_EQ(slots[1]->x, SLOT_X0 + 34);
  EXPECT_EQ(slots[0]->y, itemTop(0));
  auto icons = host.backend.ofKind(DrawCall::Icon);
  ASSERT_EQ(icons.size(), 1u) << "the item without template has no icon";
  EXPECT_EQ(icons[0]->iconId, 101);
  EXPECT_EQ(icons[0]->x, SLOT_X0 + 15);
  EXPECT_EQ(icons[0]->y, itemTop(0) + 15);
  EXPECT_EQ(icons[0]->anchor, HostAnchor::CENTER);
  expectText("5", SLOT_X0 + 15, itemTop(0) + 20, 2, FontRole::boldWhite);
  expectText("2", SLOT_X0 + 34 + 15, itemTop(0) + 20, 2, FontRole::boldWhite);
  EXPECT_EQ(text("5")->shadow, FontRole::grey);

  // Buttons: the received free milestone shows its mark without caption; the purchase its price.
  const DrawCall* done = host.backend.findImage("/phucloi/danhan.png");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->x, BTN_X);
  EXPECT_EQ(done->y, itemTop(0));
  auto grey = host.backend.images("/torvane/btn_grey.png");
  // Neither the purchase at 4 of 20 nor the free milestone at 0 of 30 has reached its count, so
  // both buttons are grey. Grey does not stop them from reacting, as the tap tests show.
  ASSERT_EQ(grey.size(), 2u);
  EXPECT_EQ(grey[0]->y, itemTop(1));
  EXPECT_EQ(grey[1]->y, itemTop(2));
  EXPECT_EQ(host.backend.findImage("/torvane/btn_gold.png"), nullptr);
  expectText("Mua 20", 460, itemTop(1) + 5, 2, FontRole::boldDark);
  expectText("Nhận", 460, itemTop(2) + 5, 2, FontRole::boldDark);
  // The caption could have any text, so the check goes by its place, the button's centre at (460,
  // 132), instead of searching for a string.
  for (const DrawCall* t : host.backend.texts())
    EXPECT_FALSE(t->x == 460 && t->y == itemTop(0) + 5) << "no caption over the done mark: " << t->text;
  const DrawCall* close = host.backend.findImage("/torvane/close.png");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->x, 514);
  EXPECT_EQ(close->y, 67);
  // The list narrows the clip while it draws; the close icon needs the full screen again because
  // it lies outside the list.
  EXPECT_EQ(close->clipRect, (HostRect{0, 0, 640, 360}));
}

TEST_F(Welfare, HeaderFallsBackAndTheExactCountRuleGreysAnOvershoot) {
  openWelfare(fixture());
  host.tap(150, 140);  // tab 1
  ASSERT_EQ(TF::selTab, 1);
  // This tab has a second header text, and it replaces the first one instead of being added to it.
  expectText("Đã đăng nhập: 3 ngày", 359, 91, 2, FontRole::boldWhite);
  EXPECT_EQ(text("Đăng nhập mỗi ngày"), nullptr);
  // tabId 1: 1 of 1 can be claimed, 2 of 1 cannot.
  auto gold = host.backend.images("/torvane/btn_gold.png");
  auto grey = host.backend.images("/torvane/btn_grey.png");
  ASSERT_EQ(gold.size(), 1u);
  ASSERT_EQ(grey.size(), 1u);
  // Both rows have a maximum of 1. The one at 1 is gold; the one at 2 has overshot it and is grey.
  EXPECT_EQ(gold[0]->y, itemTop(0));
  EXPECT_EQ(grey[0]->y, itemTop(1));
}

TEST_F(Welfare, FromTheGridThroughTheReplyToABuy) {
  openGrid();
  // The tap only sends the request and shows the wait sign. The grid stays the current view until
  // the reply arrives and switches to the panel.
  host.tap(Img::CELL_X0 + 2 * Img::CELL_DX, Img::CELL_Y);
  EXPECT_TRUE(HostInfo::waitShown);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].cmd, TF::CMD_PHUCLOI);
  EXPECT_EQ(TF::view, TF::VIEW_GRID);
  deliver(TF::CMD_PHUCLOI, fixture());
  host.frame();
  ASSERT_EQ(TF::view, TF::VIEW_PHUCLOI);
  EXPECT_FALSE(HostInfo::waitShown);
  EXPECT_NE(host.backend.findImage("/torvane/phucloi_bg.png"), nullptr);

  host.hover(300, 200);
  host.key(HostKey::CODE_DOWN);
  // One key press moves 20 px, but three rows are 195 px high in a list of 180, so the offset
  // stops at 15.
  ASSERT_EQ(TF::scrollY, 3 * PITCH - 180);
  // The row has moved up by 15, so its slot now starts at y 112 and the pointer has to follow it.
  host.hover(SLOT_X0 + 5, itemTop(0, TF::scrollY) + 5);
  host.frame();
  ASSERT_NE(TF::popupItem, nullptr) << "hover popup";
  // The hover popup is not pinned, so this tap is not used up by closing it and reaches the tab
  // directly.
  host.tap(150, 140);  // tab 1
  EXPECT_EQ(TF::selTab, 1);
  EXPECT_EQ(TF::scrollY, 0);
  EXPECT_EQ(TF::popupItem, nullptr);
  // The tab change has put the offset back to 0, which is why itemTop(1) below needs no scroll.
  host.tap(150, 116);  // back to tab 0

  host.connection.sent.clear();
  host.tap(BTN_X + 10, itemTop(1) + 10);
  EXPECT_EQ(dialogText(), "Mua \"Mốc 2\" với giá 20 Coin?");
  host.key(HostKey::CODE_LEFT_SOFT);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].cmd, TF::CMD_CLAIM_MOC);
  // The last byte is the entry index: "Mốc 2" is in row 1 but is entry 2, because the skipped
  // entry counts.
  EXPECT_EQ(sent()[0].payload, (std::vector<uint8_t>{0, 0, 0, 2}));
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
}

TEST(WelfareRules, CanClaimAndIsPurchase) {
  struct ClaimCase {
    bool received;
    int tabId, count, maxCount;
    bool expected;
  };
  // Tab id 1 wants the count to equal the maximum, so 6 of 5 fails there; with the other ids in
  // the table reaching it is enough, and 0 of 0 passes. A received milestone fails under either
  // rule.
  const ClaimCase claims[] = {
      {false, 1, 5, 5, true},  {false, 1, 6, 5, false}, {false, 1, 4, 5, false},
      {true, 1, 5, 5, false},  {false, 2, 5, 5, true},  {false, 2, 6, 5, true},
      {false, 2, 4, 5, false}, {true, 2, 9, 5, false},  {false, 0, 0, 0, true},
  };
  for (const ClaimCase& c : claims) {
    TF::PhucLoiMoc m;
    m.received = c.received, m.tabId = c.tabId, m.count = c.count, m.maxCount = c.maxCount;
    EXPECT_EQ(TF::canClaim(m), c.expected) << c.received << " " << c.tabId << " " << c.count << "/" << c.maxCount;
  }
  // Only 0 and 2 are free. Each other value listed is a purchase, negative ones included.
  const std::pair<int, bool> kinds[] = {{0, false}, {2, false}, {1, true}, {-1, true},
                                        {3, true},  {-3, true}, {4, true}};
  for (auto [active, purchase] : kinds) {
    TF::PhucLoiMoc m;
    m.active = static_cast<int8_t>(active);
    EXPECT_EQ(TF::isPurchase(m), purchase) << active;
  }
}

TEST_F(Welfare, FreeClaimSendsTheIndexThatCountsSkippedEntries) {
  // The only visible row has entry index 1. It is at 1 of 9, so its button is grey and the tap
  // shows that the colour does not block the claim.
  openWelfare(
      Wire::welfare({Wire::tab("T", 4, "", "", {Wire::skipped(0, 5), Wire::moc(0, 4, 4, 77, "m", 9, 0, 1, {})})}));
  EXPECT_NE(host.backend.findImage("/torvane/btn_grey.png"), nullptr);
  host.connection.sent.clear();
  // The 50 x 20 button spans x 435 to 485 and y 127 to 147, and both far edges still hit.
  host.tap(BTN_X + 50, itemTop(0) + 20);  // the button's bottom-right corner, grey or not
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].cmd, TF::CMD_CLAIM_MOC);
  EXPECT_EQ(sent()[0].payload, (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST_F(Welfare, ReceivedFreeMilestoneShowsTheInfoAndSendsNothing) {
  openWelfare(fixture());
  host.connection.sent.clear();
  // The done mark takes the button's place and its hit box, so the tap is answered with a message
  // instead of being ignored.
  host.tap(BTN_X + 10, itemTop(0) + 10);
  EXPECT_TRUE(sent().empty());
  ASSERT_FALSE(HostInfo::topInfos.empty());
  EXPECT_EQ(HostInfo::topInfos.back(), "Bạn đã nhận mốc này rồi.");
}

TEST_F(Welfare, PurchaseAsksFirstThenBuyOrCloseDecides) {
  openWelfare(fixture());
  host.connection.sent.clear();
  host.tap(BTN_X + 10, itemTop(1) + 10);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(dialogText(), "Mua \"Mốc 2\" với giá 20 Coin?");
  auto* dlg = HostCanvas::currentDialog;
  ASSERT_NE(dlg, nullptr);
  // Both commands must exist before their fields are read below.
  ASSERT_TRUE(dlg->left && dlg->right);
  EXPECT_EQ(dlg->left->caption, "Mua");
  EXPECT_EQ(dlg->right->caption, "Đóng");
  EXPECT_EQ(dlg->left->actionId, TF::ACT_CLAIM_MOC);
  // The command carries the entry index of "Mốc 2", not its row, and it is what the claim sends
  // after "Mua" is chosen.
  EXPECT_EQ(dlg->left->param, 2);
  EXPECT_EQ(dlg->right->actionId, TF::ACT_CLOSE_DLG);

  // While the dialog is up the panel does not update but is still painted.
  host.key(HostKey::CODE_DOWN);
  // The content is 15 px higher than the list, so the key would have moved it if the panel had
  // handled it.
  EXPECT_EQ(TF::scrollY, 0);
  EXPECT_NE(host.backend.findImage("/torvane/phucloi_bg.png"), nullptr);

  host.key(HostKey::CODE_RIGHT_SOFT);  // "Đóng"
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI) << "the dialog's key did not also close the panel";
  // Closing the dialog drops the purchase: nothing stays pending that could be sent later.
  EXPECT_TRUE(sent().empty());

  // The second round starts from a fresh tap, which shows that the refused dialog leaves the
  // button usable.
  host.tap(BTN_X + 10, itemTop(1) + 10);
  host.key(HostKey::CODE_LEFT_SOFT);  // "Mua"
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].cmd, TF::CMD_CLAIM_MOC);
  EXPECT_EQ(sent()[0].payload, (std::vector<uint8_t>{0, 0, 0, 2}));
}

TEST_F(Welfare, ReceivedPurchaseStillShowsItsPriceAndAsks) {
  // The entry is received and active is -1, which counts as a purchase. The received flag turns
  // only free milestones into the done mark; here the price caption and the question remain.
  openWelfare(Wire::welfare({Wire::tab("T", 4, "", "", {Wire::moc(1, 4, 4, 1, "Gói", 99, -1, 0, {})})}));
  EXPECT_NE(text("Mua 99"), nullptr);
  EXPECT_EQ(host.backend.findImage("/phucloi/danhan.png"), nullptr);
  host.tap(BTN_X + 1, itemTop(0) + 1);
  EXPECT_EQ(dialogText(), "Mua \"Gói\" với giá 99 Coin?");
}

TEST_F(Welfare, OnlyVisibleRowsAreDrawnAndAPartlyHiddenRowReactsFromTheListTopDown) {
  openWelfare(Wire::welfare({plainTab(6)}));
  host.hover(300, 200);
  host.key(HostKey::CODE_DOWN);
  host.key(HostKey::CODE_DOWN);
  // Six rows give 390 px of content and a largest offset of 210, so two steps of 20 are not cut
  // short.
  ASSERT_EQ(TF::scrollY, 40);
  host.frame();
  // Row 0 (top 69) still reaches into the list; row 4 (top 329) is below it.
  EXPECT_EQ(rowFrameTops(), (std::vector<int>{rowTop(0, 40), rowTop(1, 40), rowTop(2, 40), rowTop(3, 40)}));

  // Row 0's button is at y 87..107 on screen, above the list top: its hit box is 109..129.
  host.connection.sent.clear();
  // The button is painted at this height before clipping, but the point lies above the list, so it
  // must not react.
  host.tap(BTN_X + 5, 100);
  EXPECT_TRUE(sent().empty());
  // The hit box keeps its height of 20 and starts at the list top, so it reaches 129 although the
  // button itself ends at 107.
  host.tap(BTN_X + 5, 129);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
  host.frame();  // the pointer rests between taps
  // Its slot likewise: nothing above the list top, a pinned popup from it downward.
  host.tap(SLOT_X0 + 5, 105);
  EXPECT_EQ(TF::popupItem, nullptr);
  host.tap(SLOT_X0 + 5, 110);
  ASSERT_NE(TF::popupItem, nullptr);
  EXPECT_TRUE(TF::popupPinned);
  // The popup is placed by the slot's real position, 87, not by the list top where its hit box
  // starts.
  EXPECT_EQ(TF::popupSlotY, itemTop(0, 40));
  // With a popup open the key closes just that and leaves the panel up for the scrolling below.
  host.key(HostKey::CODE_RIGHT_SOFT);
  ASSERT_EQ(TF::popupItem, nullptr);

  for (int i = 0; i < 2; ++i) host.key(HostKey::CODE_DOWN);
  ASSERT_EQ(TF::scrollY, 80);
  host.frame();
  // Row 0 ends at 89. Row 4 starts at 289, exactly the list's bottom edge, and is still drawn.
  EXPECT_EQ(rowFrameTops(), (std::vector<int>{rowTop(1, 80), rowTop(2, 80), rowTop(3, 80), rowTop(4, 80)}))
      << "row 0 ends above the list top";
  // Ten more steps would lead to 280; the offset stops at 210.
  for (int i = 0; i < 10; ++i) host.key(HostKey::CODE_DOWN);
  EXPECT_EQ(TF::scrollY, 6 * PITCH - 180) << "stops at content minus list height";
}

TEST_F(Welfare, TabChangeScrollsToTheTopAndClosesThePopup) {
  openWelfare(Wire::welfare({plainTab(6, "A"), plainTab(2, "B")}));
  host.hover(300, 200);
  host.key(HostKey::CODE_DOWN);
  host.tap(SLOT_X0 + 5, itemTop(1, 20) + 5);
  ASSERT_TRUE(TF::popupPinned);
  // A pinned popup uses up the next click outside it, so a tap on a tab would only close it. This
  // is why the popup is closed before the tab is tapped.
  host.tap(20, 20);  // outside: only closes the popup
  ASSERT_EQ(TF::popupItem, nullptr);
  host.tap(SLOT_X0 + 5, itemTop(1, 20) + 5);
  ASSERT_TRUE(TF::popupPinned);
  host.key(HostKey::CODE_RIGHT_SOFT);
  host.tap(140, 140);  // tab 1
  EXPECT_EQ(TF::selTab, 1);
  EXPECT_EQ(TF::scrollY, 0);
  EXPECT_EQ(TF::popupItem, nullptr);
}

TEST_F(Welfare, CloseIconAndRightSoftKeyCloseThePanelAndReopeningKeepsTheTab) {
  openWelfare(fixture());
  host.tap(150, 140);
  ASSERT_EQ(TF::selTab, 1);
  // The point is 10 px off the icon's centre in both directions, so the hit area is not just the
  // centre.
  host.tap(514 + 10, 67 - 10);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  openWelfare(fixture());
  // Opening the panel again does not reset the chosen tab, unlike the news board, which starts at
  // its first article.
  EXPECT_EQ(TF::selTab, 1);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

TEST_F(Welfare, NoTabsShowsOnlyTheFrameAndTheCloseIcon) {
  openWelfare(Wire::welfare({}));
  host.frame();
  EXPECT_NE(host.backend.findImage("/torvane/phucloi_bg.png"), nullptr);
  EXPECT_NE(host.backend.findImage("/torvane/close.png"), nullptr);
  EXPECT_TRUE(host.backend.images("/phucloi/khungitem.png").empty());
  // Any text clipped to the list rectangle would be a row's name or caption, so the clip finds
  // leftovers without knowing their words.
  for (const DrawCall* t : host.backend.texts())
    EXPECT_NE(t->clipRect, (HostRect{242, 109, 265, 180})) << "nothing in the list area: " << t->text;
  host.tap(514, 67);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

TEST_F(Welfare, NewMessageWhileOpenKeepsTheScrollUntilTheNextClamp) {
  openWelfare(Wire::welfare({plainTab(6)}));
  host.hover(300, 200);
  for (int i = 0; i < 5; ++i) host.key(HostKey::CODE_DOWN);
  ASSERT_EQ(TF::scrollY, 100);
  deliver(TF::CMD_PHUCLOI, Wire::welfare({plainTab(3)}));
  host.frame();
  // Three rows are 195 px high, so the old offset of 100 would leave the list nearly empty; the
  // frame after the message brings it down to 15.
  EXPECT_EQ(TF::scrollY, 195 - 180) << "clamped to the new content by the next update";
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
}

// Without the row frame the rows are only sy(22) = 5 px apart and the item line starts at the row top.
class WelfareWithoutRowImage : public HubTest {
 protected:
  WelfareWithoutRowImage() { registerAllImages({"/phucloi/khungitem.png"}); }
};

TEST_F(WelfareWithoutRowImage, RowsCollapseToTheirGap) {
  openWelfare(Wire::welfare({plainTab(2)}));
  host.frame();
  const DrawCall* second = host.backend.findText("Hàng 1");
  ASSERT_NE(second, nullptr);
  // Row 1 starts at 109 + 5 = 114, and without the frame's height its name sits 5 px above that.
  EXPECT_EQ(second->y, LIST_Y + 5 - 5);
  auto slots = host.backend.images("/phucloi/btnItem.png");
  // One slot for each row. Slots are drawn even for items without a template, so this class needs
  // to register none.
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1]->y, LIST_Y + 5);
  // The right edge is the list's left edge less sx(30): the button moves left of the list.
  const DrawCall* btn = host.backend.findImage("/torvane/btn_gold.png");
  ASSERT_NE(btn, nullptr);
  // With the frame the right edge is 242 + 250 and the button starts at 492 - 7 - 50 = 435. A
  // width of 0 leaves 242 - 7 - 50 = 185.
  EXPECT_EQ(btn->x, 242 - 7 - 50);
}
