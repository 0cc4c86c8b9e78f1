// The whole wiring at once: start-up with the built-in list, the host's dialogs through the message
// dialog, an invitation, a clan message on the panel page, a mapped key, and the transport start.
#include <gtest/gtest.h>

#include "host/game/HostServerList.h"
#include "host/input/HostInput.h"
#include "host/net/HostDispatcher.h"
#include "host/ui/HostTexts.h"
#include "resources/MyKeyMap.h"
#include "resources/mResources.h"
#include "screens/ClanMessage.h"
#include "screens/ClanPanelPage.h"
#include "screens/MsgDlg.h"
#include "screens/PopUpYesNo.h"
#include "screens/ScreenHooks.h"
#include "host/HostHooks.h"
#include "screens/TransportScr.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/TestHost.h"

// Runs one host from install to uninstall, so each step starts from the state the step before it
// left.
TEST(ScreenHooks, StartUpAndTheHostsEntriesReachTheScreens) {
  TestHost host;
  ScratchRecords records;
  ScreenHooks::install(HostHooks::table());
  // The scratch store holds no saved list, so start() falls back on the built-in one and the two
  // names and ports below are known in advance.
  HostServerList::start();
  EXPECT_TRUE(HostCanvas::resourcesLoaded);
  EXPECT_EQ(HostServerList::names, (std::vector<std::string>{"Torvane", "Torvane 2"}));
  EXPECT_EQ(HostServerList::ports, (std::vector<int>{14445, 14447}));

  ASSERT_NE(dynamic_cast<MsgDlg*>(HostCanvas::messageDialog), nullptr);
  HostCanvas::showWaitDialog(mResources::LOADING);
  host.frame();
  EXPECT_NE(host.backend.findText("Đang tải"), nullptr);
  EXPECT_NE(host.backend.findText("Hủy"), nullptr);
  HostCanvas::closeDialog();

  // The accept command has a null listener and there is no refuse command, so the test can only
  // tell acceptance by the popup going away.
  HostGameScreen::startYesNoPopup("Mời vào bang", std::make_shared<HostCommand>("Có", nullptr, 1), nullptr);
  ASSERT_NE(dynamic_cast<PopUpYesNo*>(HostGameScreen::yesNoPopup.get()), nullptr);
  host.frame();
  EXPECT_NE(host.backend.findText("Nhấn Y để đồng ý (15)"), nullptr);

  // "y" from the keyboard, mapped and accepted.
  EXPECT_EQ(HostInput::keyDown(SDLK_y, false), 'y');
  host.frame();
  EXPECT_FALSE(HostGameScreen::yesNoPopup);

  std::vector<uint8_t> join = {0, 2, 0, 0, 0, 9, 0, 0, 0, 4, 0, 3, 'T', 'u', 'e', 1, 0, 0, 0, 0};
  // Enqueueing only queues the message. The panel is opened before the next frame, so that one
  // frame both handles the message and paints its row.
  HostDispatcher::enqueue(std::make_unique<HostMessage>(-51, join));
  host.panel.setPage(ClanPanelPage::kPage);
  host.panel.show();
  host.frame();
  ASSERT_EQ(ClanMessage::vMessage.size(), 1);
  EXPECT_NE(host.backend.findText("Tue"), nullptr);
  EXPECT_NE(host.backend.findText("Xin vào"), nullptr);
  host.panel.hideNow();

  HostCharacter::me()->gem = 2;
  HostDispatcher::enqueue(std::make_unique<HostMessage>(-105, std::vector<uint8_t>{0, 5, 0}));
  // This frame handles the message and switches the screen; another one runs before its caption is
  // looked for.
  host.frame();
  EXPECT_EQ(HostCanvas::currentScreen, &TransportScr::gI());
  host.frame();
  EXPECT_NE(host.backend.findText("Tăng tốc"), nullptr);

  // The hook table is shared by the whole process, so the host must get back its own state: no
  // dialog, no key mapping, and its own text for OK.
  ScreenHooks::uninstall(HostHooks::table());
  EXPECT_EQ(HostCanvas::messageDialog, nullptr);
  EXPECT_FALSE(HostHooks::table().mapKey);
  EXPECT_EQ(HostTexts::get(HostTextId::OK), "OK");
}
