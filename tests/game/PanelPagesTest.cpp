// The side panel's pages through the frame loop: the bag and its command menu, the map-transport
// list, the toolkit's automation menu, the page registry, scrolling and closing.
#include "host/HostHooks.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostBagPage.h"
#include "host/ui/HostPanelPages.h"
#include "host/ui/HostPanelView.h"
#include "tests/game/GameTestHost.h"

namespace {

// Drives the side panel as a user would, with taps, keys and wheel turns, and checks what was
// drawn, what was sent and which hooks ran. PanelHost fills the bag and registers the pages; its
// open() picks a page, shows the panel and runs a frame, so a page has been drawn before a test
// looks at it. Row and command numbers become screen points through the helpers below. The bag's
// open menu is static state of HostBagPage, which is why several tests check when it is set and
// when it goes.
constexpr int kListY = 36;  // the lists' top, under the title band

struct PanelHost : GameHost {
  PanelHost() {
    HostItemTemplates::add({10, "Bình Máu Nhỏ", 101, "", 0});
    HostItemTemplates::add({11, "Mũ Sắt", 111, "", 0});
    // Slots 0 and 2 are empty, so row 0 of the list is slot 1 and row 1 is slot 3. The last
    // argument of item() is the slot and matches the position in the vector; tests that check a
    // sent slot rely on row and slot being different numbers.
    me().bag = {nullptr, item(10, 5, 1), nullptr, item(11, 1, 3)};
    HostPanelPages::install(panel);
    panel.registerPage(HostPanel::Page::AutoMenu, &HostAutoMenu::view());
  }
  // Three pages are chosen through their own setType call; other ids, such as a layer page, go
  // through setPage. The frame at the end draws the page, so findText can be asked straight after
  // open().
  void open(HostPanel::Page page) {
    switch (page) {
      case HostPanel::Page::Main:
        panel.setTypeMain();
        break;
      case HostPanel::Page::MapTrans:
        panel.setTypeMapTrans();
        break;
      case HostPanel::Page::AutoMenu:
        panel.setTypeAutoMenu();
        break;
      default:
        panel.setPage(page);
        break;
    }
    panel.show();
    frame();
  }
  // The middle of bag row i and of command c of the menu opened on row `row`.
  static int bagRowY(int i) { return kListY + i * HostBagPage::kRowH + HostBagPage::kRowH / 2; }
  // The menu starts 4 px under the top of the row it was opened on, and its commands follow at
  // kMenuRowH each. Command 0 of row 1 is hit at 36 + kRowH + 4 + kMenuRowH / 2.
  static int commandY(int row, int c) {
    return kListY + row * HostBagPage::kRowH + 4 + c * HostBagPage::kMenuRowH + HostBagPage::kMenuRowH / 2;
  }
  // This is 242, to the right of the 220 px wide plate, so commands are tapped beside the list and
  // not on its rows.
  static constexpr int kMenuX = 220 + 2 + 20;
};

TEST(BagPage, ListsTheFilledSlotsWithImagesNamesAndQuantities) {
  PanelHost host;
  host.open(HostPanel::Page::Main);
  EXPECT_NE(host.backend.findImage("/mainimage/panel_bg.png"), nullptr);
  EXPECT_NE(host.backend.findText("Hành trang"), nullptr);
  const DrawCall* first = host.backend.findText("Bình Máu Nhỏ");
  const DrawCall* second = host.backend.findText("Mũ Sắt");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->y - first->y, HostBagPage::kRowH);  // empty slots take no row
  EXPECT_NE(host.backend.findText("x5"), nullptr);
  EXPECT_NE(host.backend.findText("x1"), nullptr);
  int icons = 0;
  // The comparison adds 1 for an icon of either item and 0 for others; a sum of 2 also shows that
  // the empty slots draw neither icon.
  for (const DrawCall* c : host.backend.ofKind(DrawCall::Icon)) icons += c->iconId == 101 || c->iconId == 111;
  EXPECT_EQ(icons, 2);

  // The quantity is changed in place, with no message and no reopening: the page has to read the
  // bag again for the next frame, and the old "x5" must be gone.
  GameHost::me().bag[1]->quantity = 12;
  host.frame();
  EXPECT_NE(host.backend.findText("x12"), nullptr);
  EXPECT_EQ(host.backend.findText("x5"), nullptr);

  GameHost::me().bag.clear();
  host.frame();
  EXPECT_NE(host.backend.findText("Hành trang trống"), nullptr);
}

TEST(BagPage, TheItemsCommandsUseItOrHandItToTheAutomation) {
  PanelHost host;
  const HostItem *used = nullptr, *bought = nullptr;
  // Both hooks keep the address of the item they are given, so the checks below can prove it is
  // the bag's own object and not a copy. They capture locals by reference and may run only while
  // this test does.
  HostHooks::table().autoUseItem = [&](const HostItem& it) { used = &it; };
  HostHooks::table().autoBuyItem = [&](const HostItem& it) { bought = &it; };
  host.open(HostPanel::Page::Main);

  host.tap(60, PanelHost::bagRowY(1));  // "Mũ Sắt", bag slot 3
  ASSERT_TRUE(HostBagPage::menuItem);
  for (const char* c : HostBagPage::kCommands) EXPECT_NE(host.backend.findText(c), nullptr) << c;
  host.tap(PanelHost::kMenuX, PanelHost::commandY(1, HostBagPage::USE));
  const TestConnection::Sent* use = host.lastOf(HostCmd::ITEM_USE);
  ASSERT_NE(use, nullptr);
  // The last byte is the bag slot, 3, and not the tapped row, 1.
  EXPECT_EQ(use->payload, (std::vector<uint8_t>{0, 1, 3}));
  EXPECT_FALSE(HostBagPage::menuItem);
  EXPECT_TRUE(host.panel.isShown());

  host.tap(60, PanelHost::bagRowY(0));
  host.tap(PanelHost::kMenuX, PanelHost::commandY(0, HostBagPage::AUTO_USE));
  EXPECT_EQ(used, GameHost::me().bag[1].get());
  host.tap(60, PanelHost::bagRowY(1));
  host.tap(PanelHost::kMenuX, PanelHost::commandY(1, HostBagPage::AUTO_BUY));
  EXPECT_EQ(bought, GameHost::me().bag[3].get());
  // Still the one use from the first menu: handing an item to the automation sends no use of its
  // own.
  EXPECT_EQ(host.count(HostCmd::ITEM_USE), 1);
}

TEST(BagPage, TheAutoUseHookGetsTheTappedItemsTemplate) {
  PanelHost host;
  // Starts at -1, an id no template here has, so a hook that did not run fails the check. Row 0 is
  // slot 1, whose template is 10.
  int usedTemplate = -1;
  HostHooks::table().autoUseItem = [&](const HostItem& it) { usedTemplate = it.template_->id; };
  host.open(HostPanel::Page::Main);
  host.tap(60, PanelHost::bagRowY(0));
  host.tap(PanelHost::kMenuX, PanelHost::commandY(0, HostBagPage::AUTO_USE));
  EXPECT_EQ(usedTemplate, 10);
}

TEST(BagPage, TheMenuFollowsTheBagAndClosesOnATapElsewhereOrTheSoftKey) {
  PanelHost host;
  host.open(HostPanel::Page::Main);
  host.tap(60, PanelHost::bagRowY(0));
  ASSERT_TRUE(HostBagPage::menuItem);
  host.tap(150, 300);  // inside the panel, away from the menu
  EXPECT_FALSE(HostBagPage::menuItem);
  EXPECT_TRUE(host.panel.isShown());

  host.tap(60, PanelHost::bagRowY(0));
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_FALSE(HostBagPage::menuItem);
  EXPECT_TRUE(host.panel.isShown()) << "the soft key closes the menu first";

  // A new bag message while the menu is open: the same item in the same slot is still used...
  host.tap(60, PanelHost::bagRowY(0));
  // A new object with the same template and slot but 4 instead of 5: the menu must match the item
  // by what it is and where it lies, not by the object it was opened on.
  GameHost::me().bag[1] = PanelHost::item(10, 4, 1);
  host.tap(PanelHost::kMenuX, PanelHost::commandY(0, HostBagPage::USE));
  ASSERT_EQ(host.count(HostCmd::ITEM_USE), 1);
  // ...but an item that has left its slot is not.
  host.tap(60, PanelHost::bagRowY(0));
  // The slot is now empty while the menu was opened on its item. The tap on the use command must
  // send nothing, so the count stays at 1.
  GameHost::me().bag[1] = nullptr;
  host.tap(PanelHost::kMenuX, PanelHost::commandY(0, HostBagPage::USE));
  EXPECT_EQ(host.count(HostCmd::ITEM_USE), 1);
}

TEST(BagPage, AMenuLeftOpenDoesNotComeBackWithThePanel) {
  PanelHost host;
  host.open(HostPanel::Page::Main);
  host.tap(60, PanelHost::bagRowY(0));
  ASSERT_TRUE(HostBagPage::menuItem);
  host.key(HostKey::CODE_RIGHT_SOFT);  // closes the menu
  host.tap(60, PanelHost::bagRowY(0));
  // The panel goes while the menu is open, with no tap or key to close the menu. Three frames pass
  // before the panel is opened again, and then both the state and the drawing must be without it.
  host.panel.hideNow();
  host.frames(3);
  host.open(HostPanel::Page::Main);
  EXPECT_FALSE(HostBagPage::menuItem);
  EXPECT_EQ(host.backend.findText("Auto Mua"), nullptr);
}

TEST(BagPage, KeysChooseARowAndACommand) {
  PanelHost host;
  host.open(HostPanel::Page::Main);
  // The choice starts on row 0, so one step down reaches row 1, which is slot 3. The opened menu
  // starts on its first command, so a second fire uses the item.
  host.key(HostKey::CODE_DOWN);
  host.key(HostKey::CODE_FIRE);  // opens the menu of row 1
  ASSERT_TRUE(HostBagPage::menuItem);
  host.key(HostKey::CODE_FIRE);  // "Sử dụng"
  const TestConnection::Sent* use = host.lastOf(HostCmd::ITEM_USE);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->payload[2], 3);
}

TEST(MapTransPage, ATapCallsTheHookWithTheIndexAndCloses) {
  PanelHost host;
  std::vector<int> chosen;
  HostHooks::table().selectMapTrans = [&](int i) { chosen.push_back(i); };
  host.panel.mapNames = {"Làng Lá Phong", "Đồi Cỏ Xanh", "Rừng Sương Mù"};
  host.open(HostPanel::Page::MapTrans);
  EXPECT_NE(host.backend.findText("Rừng Sương Mù"), nullptr);
  // 10 px into row 2, the third name; the hook gets the index counted from 0.
  host.tap(60, kListY + 2 * HostPanelPages::kRowH + 10);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_FALSE(host.panel.isShown());

  // A tap below the last entry chooses nothing.
  host.open(HostPanel::Page::MapTrans);
  // Row 5 of a list with entries 0 to 2. The panel has to stay open after this tap, or the next
  // one could not choose entry 0.
  host.tap(60, kListY + 5 * HostPanelPages::kRowH + 10);
  EXPECT_EQ(chosen, std::vector<int>{2});
  host.tap(60, kListY + 10);
  EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
}

TEST(MapTransPage, ALongListScrollsAndDrawsOnlyWhatIsInView) {
  PanelHost host;
  int chosen = -1;
  HostHooks::table().selectMapTrans = [&](int i) { chosen = i; };
  for (int i = 0; i < 30; ++i) host.panel.mapNames.push_back("Nơi " + std::to_string(i));
  host.open(HostPanel::Page::MapTrans);
  EXPECT_NE(host.backend.findText("Nơi 0"), nullptr);
  EXPECT_EQ(host.backend.findText("Nơi 29"), nullptr);
  // Five notches move the list by five rows: "Nơi 0" is no longer drawn and "Nơi 5" stands in the
  // first row.
  host.wheel(-5);  // toward the user: down the list
  EXPECT_EQ(host.backend.findText("Nơi 0"), nullptr);
  const DrawCall* top = host.backend.findText("Nơi 5");
  ASSERT_NE(top, nullptr);
  EXPECT_LT(top->y, kListY + HostPanelPages::kRowH);
  host.wheel(-100);  // stops at the end
  EXPECT_NE(host.backend.findText("Nơi 29"), nullptr);
  // Far more than the way back, so the list stops at its top and row 3 is entry 3 again. Without
  // that stop the tap would give another index.
  host.wheel(100);
  host.tap(60, kListY + 3 * HostPanelPages::kRowH + 10);
  EXPECT_EQ(chosen, 3);
}

TEST(PanelPages, TheAutomationMenuKeepsWorking) {
  PanelHost host;
  // The setting is static, so the test compares with the value it found instead of expecting a
  // fixed one.
  bool before = HostMobHunter::settings.tanSat;
  host.open(HostPanel::Page::AutoMenu);
  EXPECT_NE(host.backend.findText(HostModTools::menuTitle), nullptr);
  HostAutoMenu::Layout l = HostAutoMenu::layout(host.panel);
  host.tap(50, l.rowY(1) + 5);  // "Tàn sát"
  EXPECT_NE(HostMobHunter::settings.tanSat, before);
}

// A page the layer registers, counting what the panel asks of it.
struct CountingView final : HostPanelView {
  // The box is 8 px wider than the panel's scrollWidth, so the test below can tell the page's own
  // box from the panel's width.
  HostRect layout(const HostPanel& panel) const override { return {0, 0, panel.scrollWidth + 8, 360}; }
  void update(HostPanel&) override { ++updates; }
  void paint(HostGraphics& g, HostPanel&) override {
    ++paints;
    // An unusual rectangle serves as a mark: finding it among the fills proves that this view
    // painted.
    g.fillRect(1, 2, 3, 4, 0x123456);
  }
  int updates = 0, paints = 0;
};

TEST(PanelPages, ThePanelShowsThePageRegisteredForItsIdAndAPlainPlateWithoutOne) {
  PanelHost host;
  auto filled = [&](HostRect r) {
    for (const DrawCall* c : host.backend.ofKind(DrawCall::Fill))
      if (HostRect{c->x, c->y, c->w, c->h} == r) return true;
    return false;
  };
  const HostPanel::Page mine = HostPanel::layerPage(3);
  CountingView view, other;
  // Views are registered by address, so they must live as long as frames run with them.
  host.panel.registerPage(mine, &view);
  host.open(mine);
  // open() runs one frame, and a frame asks the page for one update and one paint.
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(view.paints, 1);
  EXPECT_TRUE(filled({1, 2, 3, 4}));
  EXPECT_EQ(host.backend.findImage("/mainimage/panel_bg.png"), nullptr) << "no host page ran";

  // Registering the id again replaces its view; nullptr takes the page away.
  host.panel.registerPage(mine, &other);
  host.frame();
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(other.updates, 1);
  // The next frame must not reach the removed view, so its paint count stays at the 1 from the
  // frame before.
  host.panel.registerPage(mine, nullptr);
  host.frame();
  EXPECT_EQ(other.paints, 1);
  EXPECT_EQ(host.panel.viewOf(mine), nullptr);
  EXPECT_TRUE(filled({0, 0, 220, 360})) << "the plain plate";
  EXPECT_NE(host.panel.viewOf(HostPanel::Page::Main), nullptr) << "the other pages stay";

  // The page's box decides what a tap beside it is.
  host.panel.registerPage(mine, &view);
  // The box covers x from 0 to 207, as scrollWidth is 200: 207 is still inside, while 208, its
  // right edge, is already beside the page and closes the panel.
  host.tap(200 + 7, 100);
  EXPECT_TRUE(host.panel.isShown());
  host.tap(200 + 8, 100);
  EXPECT_FALSE(host.panel.isShown());
}

TEST(PanelPages, ATapBesideThePanelClosesIt) {
  PanelHost host;
  host.open(HostPanel::Page::Main);
  host.tap(400, 200);
  EXPECT_FALSE(host.panel.isShown());
  // Enough frames for a walk to show, had the tap started one; the player must still stand at 200.
  host.frames(30);
  EXPECT_EQ(GameHost::me().x, 200) << "the tap that closed the panel is not a walk";
}

}  // namespace
