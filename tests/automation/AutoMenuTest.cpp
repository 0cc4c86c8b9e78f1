// The toolkit's automation menu and the map-transport page it leads to, driven through the side panel.
#include <gtest/gtest.h>

#include <string>

#include "automation/AutoXmap.h"
#include "automation/PickMob.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostPanelPages.h"
#include "tests/automation/TravelWorld.h"

namespace {

// Every test starts on map 1 with the automation menu open and one frame painted. That frame
// matters because tapRow finds rows by their painted text, so a setting changed directly by a test
// needs another frame before its new caption can be found.
class AutoMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.load(1);
    host.panel.setTypeAutoMenu();
    host.panel.show();
    host.frame();
  }

  // Taps the painted row whose text is text, scrolling down to it; false when there is none.
  bool tapRow(const std::string& text) {
    const DrawCall* c = host.backend.findText(text);
    // The search only goes down, at most 20 wheel steps; a row already scrolled off the top is not
    // found.
    for (int i = 0; !c && i < 20; ++i) {
      host.wheel(-1);
      c = host.backend.findText(text);
    }
    if (!c) return false;
    // The small offset puts the tap inside the row instead of on the corner of its text.
    host.tap(c->x + 2, c->y + 4);
    return true;
  }

  // The host must be declared before the world, which is built with a reference to it and
  // destroyed first.
  AutomationTestHost host;
  TravelWorld world{host};
};

TEST_F(AutoMenuTest, TogglesShowAndSwitchTheirSettings) {
  ASSERT_NE(host.backend.findText("Chức Năng MOD"), nullptr);
  struct Case {
    const char* caption;
    bool* setting;
  } cases[] = {{"Tàn sát", &PickMob::tanSat},
               {"Vượt địa hình", &PickMob::vuotDiaHinh},
               {"Nhặt từ xa", &PickMob::IsPickItemsDis},
               {"Dùng capsule VIP", &AutoXmap::IsUseCapsuleVip},
               {"Thông báo boss", &HostModTools::showBossNotifications}};
  for (const auto& c : cases) {
    // The starting value is read, not assumed, so the test holds whichever way a setting begins.
    bool before = *c.setting;
    std::string shown = std::string(c.caption) + (before ? ": Bật" : ": Tắt");
    ASSERT_TRUE(tapRow(shown)) << shown;
    EXPECT_EQ(*c.setting, !before) << c.caption;
    host.frame();
    EXPECT_NE(host.backend.findText(std::string(c.caption) + (before ? ": Tắt" : ": Bật")), nullptr) << c.caption;
  }
}

TEST_F(AutoMenuTest, PercentagesStepByTenAndWrap) {
  PickMob::HpBuff = 80;
  // HpBuff was set behind the menu's back; this frame repaints the row with 80%.
  host.frame();
  ASSERT_TRUE(tapRow("HP dùng đậu: 80%"));
  EXPECT_EQ(PickMob::HpBuff, 90);
  host.frame();
  ASSERT_TRUE(tapRow("HP dùng đậu: 90%"));
  // 90 plus 10 wraps to 0, so the row never offers 100.
  EXPECT_EQ(PickMob::HpBuff, 0);
}

TEST_F(AutoMenuTest, GoBackRowRecordsThePlace) {
  // Set before the tap, because the row records map and zone at the moment it is switched on.
  HostTileMap::zoneID = 4;
  ASSERT_TRUE(tapRow("Quay về chỗ cũ khi chết: Tắt"));
  EXPECT_TRUE(PickMob::isGoBack);
  EXPECT_EQ(PickMob::mapGoback, 1);
  EXPECT_EQ(PickMob::zoneGoback, 4);
}

TEST_F(AutoMenuTest, DestinationListStartsAJourneyWithoutAskingTheServer) {
  ASSERT_TRUE(tapRow("Bản đồ tự động (Xmap)"));
  EXPECT_EQ(host.panel.page(), HostPanel::Page::MapTrans);
  EXPECT_TRUE(AutoXmap::IsMapTransAsXmap);
  host.frame();
  ASSERT_NE(host.backend.findText("Bản đồ tự động"), nullptr);
  ASSERT_TRUE(tapRow("Rừng C [3]"));
  EXPECT_FALSE(host.panel.isShown());
  EXPECT_TRUE(AutoXmap::IsXmapRunning);
  EXPECT_EQ(HostMapTravel::destination, 3);
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 3);
  // The destination came from the toolkit's own list, so the journey walks and sends no choice to
  // the server.
  EXPECT_EQ(host.countSent(HostCmd::MAP_SELECT), 0);
}

TEST_F(AutoMenuTest, ServerListChoiceIsSentWithItsIndex) {
  // SetUp left the panel open; unless it is hidden first, the check that the server's list opens
  // it would prove nothing.
  host.panel.hideNow();
  TravelWorld::sendList({"Làng A", "Đồi B", "Rừng C"});
  host.frame();
  ASSERT_TRUE(host.panel.isShown());
  host.frame();
  ASSERT_NE(host.backend.findText("Chọn nơi đến"), nullptr);
  ASSERT_TRUE(tapRow("Rừng C"));
  EXPECT_EQ(AutoXmap::IdMapCapsuleReturn, 1);
  ASSERT_EQ(host.countSent(HostCmd::MAP_SELECT), 1);
  // The server gets the zero-based position in its list, here 2 for the third name, not a map id.
  EXPECT_EQ(host.connection.sent.back().payload, std::vector<uint8_t>{2});
  EXPECT_FALSE(host.panel.isShown());
}

TEST_F(AutoMenuTest, ADragScrollsTheMenuAndSwitchesNothing) {
  HostAutoMenu::Layout l = HostAutoMenu::layout(host.panel);
  const bool before = PickMob::tanSat;
  const int x = 50, y = l.rowY(1) + 5;  // on "Tàn sát"
  // The press starts two rows below "Tàn sát" and the release lands on it, so a release taken for
  // a tap would switch that setting.
  host.press(x, y + 2 * l.rowH);
  host.moveTo(x, y + 2 * l.rowH - 10);
  host.moveTo(x, y);
  host.release(x, y);
  // The offset is the full distance from the press, the first 10 pixels included.
  EXPECT_EQ(HostAutoMenu::list.scroll.offset, 2 * l.rowH);
  EXPECT_EQ(PickMob::tanSat, before);
  EXPECT_TRUE(host.panel.isShown());
  host.frame();
  EXPECT_EQ(host.backend.findText("Bản đồ tự động (Xmap)"), nullptr) << "scrolled above the list";
  EXPECT_NE(host.backend.findText(HostAutoMenu::rowText(HostAutoMenu::entries()[2])), nullptr);
}

TEST_F(AutoMenuTest, KeysScrollAndOnlyVisibleRowsArePainted) {
  HostAutoMenu::Layout l = HostAutoMenu::layout(host.panel);
  int rows = static_cast<int>(HostAutoMenu::entries().size());
  // With fewer rows than fit in view nothing would scroll and the checks below would be empty.
  ASSERT_GT(rows, l.visibleRows);
  for (int i = 0; i < rows; ++i) host.key(HostKey::CODE_DOWN);
  EXPECT_EQ(HostAutoMenu::list.focus, rows - 1);
  // The offset stops where the last row touches the bottom: 12 rows with 8 visible would give 4
  // row heights.
  EXPECT_EQ(HostAutoMenu::list.scroll.offset, (rows - l.visibleRows) * l.rowH);
  EXPECT_EQ(host.backend.findText("Bản đồ tự động (Xmap)"), nullptr);  // scrolled out
  EXPECT_NE(host.backend.findText(HostAutoMenu::rowText(HostAutoMenu::entries().back())), nullptr);
  // Fire acts on the focused row.
  bool before = HostModTools::showJumpButtons;
  // This relies on the jump-button switch being the menu's last entry; a row added after it would
  // take the key instead.
  host.key(HostKey::CODE_FIRE);
  EXPECT_NE(HostModTools::showJumpButtons, before);

  // The map-transport page paints the rows in view of its own list, partly shown ones included.
  host.panel.mapNames.assign(100, "Nơi xa");
  host.panel.setTypeMapTrans();
  host.frame();
  int painted = 0;
  for (const auto* t : host.backend.texts()) painted += t->text == "Nơi xa";
  const HostPanelPages::Layout trans = HostPanelPages::layout(host.panel, HostPanelPages::kRowH);
  // Rounds up to count a partly shown row: a list 100 high with rows of 24 gives 123 / 24 = 5,
  // four whole rows and one cut off.
  EXPECT_EQ(painted, (trans.listH + trans.rowH - 1) / trans.rowH);
}

}  // namespace
