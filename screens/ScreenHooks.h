// ScreenHooks: installs the screens, the text table and the key map into the host's hook points in
// one call, for the client's start-up.
#pragma once

class ScreenHooks {
 public:
  // Call once after the canvas has its size (the message dialog picks its margins from the width)
  // and after HostCanvas::panel is set with its own page handlers (the clan page is put in front of them).
  //   HostCanvas::messageDialog   <- the one MsgDlg
  //   HostHooks::makeYesNoPopup   <- a new PopUpYesNo
  //   HostHooks::mapKey           <- MyKeyMap::map
  //   HostHooks::captchaPaint     <- MobCapcha::paint (after MobCapcha::init)
  //   HostSmallImage::drawHook    <- SmallImageCache::draw
  //   HostTexts::lookup           <- mResources::hostText
  //   HostServerList              <- built-in list and web link from Management, the text loader
  //   HostEntry tab hooks         <- Management::tab
  //   HostDispatcher -105, -51    <- ScreenDecoders
  //   HostPanel Page::Clan        <- ClanPanelPage
  static void install();
  // Clears every hook that install set (tests, shutdown).
  static void uninstall();
};
