// ScreenHooks: the wiring of the screens into the host.
#include "screens/ScreenHooks.h"

#include <memory>

#include "host/HostHooks.h"
#include "host/game/HostClan.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/platform/HostEntry.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostTexts.h"
#include "resources/MyKeyMap.h"
#include "resources/mResources.h"
#include "screens/CaptchaKeys.h"
#include "screens/ClanPanelPage.h"
#include "screens/Management.h"
#include "screens/MobCapcha.h"
#include "screens/MsgDlg.h"
#include "screens/PopUpYesNo.h"
#include "screens/ScreenDecoders.h"
#include "screens/ServerScr.h"
#include "screens/SmallImageCache.h"

namespace {
// Connects the screens to the host: install fills the hook table with functions that forward to
// the screens, then registers the message decoders and the clan page. uninstall empties those
// hooks and unregisters the decoders and the page. The dialog is owned here while the host is
// handed a raw pointer, so it must stay alive until the host has been told to forget it.
std::unique_ptr<MsgDlg> gDialog;  // the host's one message dialog, made at install
}  // namespace

void ScreenHooks::install(HostHooks& hooks) {
  gDialog = std::make_unique<MsgDlg>();
  HostCanvas::useMessageDialog(gDialog.get());
  hooks.makeYesNoPopup = [] { return std::make_shared<PopUpYesNo>(); };
  hooks.mapKey = [](int key) { return MyKeyMap::map(key); };
  MobCapcha::init();
  hooks.captchaUpdate = MobCapcha::update;
  // The keys are painted second, so they lie over the creature where the two overlap.
  hooks.captchaPaint = [](HostGraphics& g) {
    MobCapcha::paint(g);
    CaptchaKeys::paint(g);
  };
  hooks.captchaPointer = CaptchaKeys::updatePointer;
  // The earlier handler is captured by value before the assignment replaces it. Captcha keys get
  // the first chance: a code they take never reaches the earlier handler, and with no earlier
  // handler an untaken code returns false.
  hooks.gameKey = [previous = hooks.gameKey](int code) {
    if (CaptchaKeys::onKey(code)) return true;
    return previous ? previous(code) : false;
  };
  // The creature swoops on the server's attack step and bursts when the captcha is solved.
  hooks.captchaAttack = [] { MobCapcha::isAttack = true; };
  hooks.captchaSolved = [] { MobCapcha::explode = true; };
  hooks.openServerChooser = [] { ServerScr::gI().switchToMe(); };
  hooks.smallImageDraw = SmallImageCache::draw;
  hooks.hostText = mResources::hostText;

  HostServerList::useBuiltInList(Management::IpServer, Management::LinkWeb);
  hooks.loadLanguage = mResources::loadLanguague;
  hooks.currentLanguage = [] { return mResources::language; };
  hooks.loginTip = [](int n) -> std::string {
    const auto& tips = mResources::tips;
    // An empty list would make the modulo below divide by zero, and a negative n would turn into a
    // huge index when cast. Larger numbers wrap: with 7 tips, n = 9 gives tip 2.
    if (!tips || tips->empty() || n < 0) return {};
    return (*tips)[static_cast<size_t>(n) % tips->size()];
  };

  hooks.isGameTab = [] { return Management::tab == TabType::Tab1; };
  hooks.resetTab = [] { Management::tab = TabType::Tab1; };

  ScreenDecoders::registerHandlers();
  // Without a panel the page is skipped, though the two callbacks below are still set.
  if (HostCanvas::panel) ClanPanelPage::install(*HostCanvas::panel);
  // A bean request's one option gives; a join request's are "Hủy" then "Nhận".
  ClanPanelPage::onOption = [](const ClanMessage& m, int option) {
    if (m.type == ClanMessage::TYPE_BEANS)
      HostClan::giveBean(m.id);
    else if (m.type == ClanMessage::TYPE_JOIN)
      HostClan::answerJoin(m.id, option == 1);
  };
  ClanPanelPage::onChat = HostClan::sendChat;
}

void ScreenHooks::uninstall(HostHooks& hooks) {
  if (HostCanvas::panel) HostCanvas::panel->registerPage(ClanPanelPage::kPage, nullptr);
  ClanPanelPage::onOption = nullptr;
  ClanPanelPage::onChat = nullptr;
  // Must come before the reset, or the host would be left holding a pointer to a destroyed dialog.
  HostCanvas::forgetDialog(gDialog.get());
  gDialog.reset();
  hooks.makeYesNoPopup = nullptr;
  hooks.mapKey = nullptr;
  hooks.captchaUpdate = nullptr;
  hooks.captchaPaint = nullptr;
  hooks.captchaPointer = nullptr;
  hooks.gameKey = nullptr;
  hooks.captchaAttack = nullptr;
  hooks.captchaSolved = nullptr;
  hooks.openServerChooser = nullptr;
  hooks.smallImageDraw = nullptr;
  hooks.hostText = nullptr;
  hooks.loadLanguage = nullptr;
  hooks.currentLanguage = nullptr;
  hooks.loginTip = nullptr;
  hooks.isGameTab = nullptr;
  hooks.resetTab = nullptr;
  HostDispatcher::unregisterHandler(ScreenDecoders::CMD_TRANSPORT);
  HostDispatcher::unregisterHandler(ScreenDecoders::CMD_CLAN_MESSAGE);
}
