// Installation of the automation's hook entries.
#include "automation/AutomationHooks.h"

#include "automation/AutoItem.h"
#include "automation/AutoXmap.h"
#include "automation/ManualXmap.h"
#include "automation/PickMob.h"
#include "automation/ShowBoss.h"
#include "host/HostHooks.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"

void AutomationHooks::install() {
  HostHooks::makeBossEntry = [](const std::string& line) -> HostBossEntryPtr { return ShowBoss::Make(line); };
  HostHooks::handleChatVip = [](const std::string& line) { ShowBoss::HandleChatVip(line); };
  HostHooks::toolkitUpdate = [] {
    AutoItem::Update();
    ShowBoss::UpdateNotifications();
  };
  HostHooks::autoUseItem = [](const HostItem& item) { AutoItem::OpenAutoUse(item); };
  HostHooks::autoBuyItem = [](const HostItem& item) { AutoItem::OpenAutoBuy(item); };

  HostHooks::travelUpdate = [] { AutoXmap::Update(); };
  HostHooks::isJourneyRunning = [] { return AutoXmap::IsXmapRunning; };
  HostHooks::selectMapTrans = [](int selected) { AutoXmap::SelectMapTrans(selected); };
  HostInfo::filter = [previous = HostInfo::filter](const std::string& text) {
    AutoXmap::Info(text);
    if (previous) previous(text);
  };
  HostDispatcher::registerHandler(HostCmd::MAP_SELECT, [](HostMessage& msg) {
    HostMapTravel::storeMapTransList(msg);
    AutoXmap::ShowPanelMapTrans();
  });
  HostDispatcher::registerFailureHandler(HostCmd::MAP_INFO, [] { AutoXmap::FixBlackScreen(); });

  HostHooks::hunterUpdate = [] { PickMob::Update(); };
  HostHooks::goBack = [] { PickMob::GoBack(); };

  HostHooks::waypointJump = [](int position) { ManualXmap::GI().LoadMap(position); };
  HostHooks::gameKey = [previous = HostHooks::gameKey](int code) {
    if (HostModTools::onGameKey(code)) return true;
    return previous ? previous(code) : false;
  };
}

void AutomationHooks::installPanelPages(HostPanel& panel) {
  panel.onUpdate = [&panel, previous = panel.onUpdate](HostPanel::Page page) {
    if (!HostAutoMenu::updatePage(panel, page) && previous) previous(page);
  };
  panel.onPaint = [&panel, previous = panel.onPaint](HostGraphics& g, HostPanel::Page page) {
    if (!HostAutoMenu::paintPage(g, panel, page) && previous) previous(g, page);
  };
}
