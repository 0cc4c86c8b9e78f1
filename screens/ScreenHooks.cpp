// ScreenHooks: the wiring of the screens into the host.
#include "screens/ScreenHooks.h"

#include <memory>

#include "host/HostHooks.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostEntry.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostTexts.h"
#include "resources/MyKeyMap.h"
#include "resources/mResources.h"
#include "screens/ClanPanelPage.h"
#include "screens/Management.h"
#include "screens/MobCapcha.h"
#include "screens/MsgDlg.h"
#include "screens/PopUpYesNo.h"
#include "screens/ScreenDecoders.h"
#include "screens/SmallImageCache.h"

namespace {
std::unique_ptr<MsgDlg> gDialog;  // the host's one message dialog, made at install
}  // namespace

void ScreenHooks::install() {
  gDialog = std::make_unique<MsgDlg>();
  HostCanvas::messageDialog = gDialog.get();
  HostHooks::makeYesNoPopup = [] { return std::make_shared<PopUpYesNo>(); };
  HostHooks::mapKey = [](int key) { return MyKeyMap::map(key); };
  MobCapcha::init();
  HostHooks::captchaPaint = MobCapcha::paint;
  HostSmallImage::drawHook = SmallImageCache::draw;
  HostTexts::lookup = mResources::hostText;

  HostServerList::builtInList = Management::IpServer;
  HostServerList::webLink = Management::LinkWeb;
  HostServerList::loadLanguage = mResources::loadLanguague;
  HostServerList::currentLanguage = [] { return mResources::language; };

  HostEntry::isGameTab = [] { return Management::tab == TabType::Tab1; };
  HostEntry::resetTab = [] { Management::tab = TabType::Tab1; };

  ScreenDecoders::registerHandlers();
  if (HostCanvas::panel) ClanPanelPage::install(*HostCanvas::panel);
}

void ScreenHooks::uninstall() {
  if (HostCanvas::currentDialog == gDialog.get()) HostCanvas::currentDialog = nullptr;
  if (HostCanvas::messageDialog == gDialog.get()) HostCanvas::messageDialog = nullptr;
  gDialog.reset();
  HostHooks::makeYesNoPopup = nullptr;
  HostHooks::mapKey = nullptr;
  HostHooks::captchaPaint = nullptr;
  HostSmallImage::drawHook = nullptr;
  HostTexts::lookup = nullptr;
  HostServerList::loadLanguage = nullptr;
  HostServerList::currentLanguage = nullptr;
  HostEntry::isGameTab = nullptr;
  HostEntry::resetTab = nullptr;
}
