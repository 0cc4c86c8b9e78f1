// ScreenHooks: installs the screens, the text table and the key map into the host's hook points in
// one call, for the client's start-up.
#pragma once

struct HostHooks;

class ScreenHooks {
 public:
  // Call once after the canvas has its size (the message dialog picks its margins from the width)
  // and after HostCanvas::panel is set (the clan page is registered on it).
  //   message dialog (HostCanvas::useMessageDialog)  <- the one MsgDlg
  //   makeYesNoPopup                          <- a new PopUpYesNo
  //   mapKey                                  <- MyKeyMap::map
  //   captchaUpdate, captchaPaint,
  //   captchaAttack, captchaSolved            <- MobCapcha (after MobCapcha::init)
  //   captchaPaint (after the creature), captchaPointer,
  //   gameKey (chained with what was there)   <- CaptchaKeys
  //   openServerChooser                       <- ServerScr
  //   smallImageDraw                          <- SmallImageCache::draw
  //   hostText, loadLanguage, currentLanguage <- mResources
  //   built-in server list and web link       <- Management (HostServerList::useBuiltInList)
  //   isGameTab, resetTab                     <- Management::tab
  //   HostDispatcher -105, -51                <- ScreenDecoders
  //   the panel's page ClanPanelPage::kPage  <- ClanPanelPage
  static void install(HostHooks& hooks);
  // Clears every hook that install set (tests, shutdown).
  static void uninstall(HostHooks& hooks);
};
