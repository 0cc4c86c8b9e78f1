// The map-transport list's handler for the fuzz targets (the automation library does not build with
// clang yet, so its install step is mirrored here).
#pragma once

#include "automation/AutoXmap.h"
#include "host/HostHooks.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostPanelPages.h"

// The travel front end's handler of the map-transport list and the toolkit's panel pages, installed
// the way the automation's hooks install them.
inline void installMapTransHandler(HostPanel& panel) {
  HostDispatcher::registerHandler(HostCmd::MAP_SELECT, [](HostMessage& msg) {
    HostMapTravel::storeMapTransList(msg);
    AutoXmap::ShowPanelMapTrans();
  });
  HostHooks::table().selectMapTrans = [](int selected) { AutoXmap::SelectMapTrans(selected); };
  HostPanelPages::install(panel);
  panel.registerPage(HostPanel::Page::AutoMenu, &HostAutoMenu::view());
}
