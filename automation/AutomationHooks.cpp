// Installation of the automation's hook entries.
#include "automation/AutomationHooks.h"

#include "automation/AutoItem.h"
#include "automation/AutoItemSettings.h"
#include "automation/AutoXmap.h"
#include "automation/ManualXmap.h"
#include "automation/PickMob.h"
#include "automation/ShowBoss.h"
#include "host/HostHooks.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/platform/HostSettingsStore.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"

// Connects the automation classes to the host: install fills the hook functions, adds the settings
// group and registers two dispatcher handlers, which then forward the host's calls to those
// classes. topInfoFilter and gameKey capture the function that was set before them, so whatever
// should stay in the chain has to be installed earlier. The panel page is registered by a call of
// its own, which needs the panel and not the hooks.
void AutomationHooks::install(HostHooks& hooks) {
  AutoItemSettings::install();
  hooks.makeBossEntry = [](const std::string& line) -> HostBossEntryPtr { return ShowBoss::Make(line); };
  // The entry is the one makeBossEntry built from the line just before.
  hooks.handleChatVip = [](const std::string& line, const HostBossEntryPtr& entry) {
    // The cast gives null when the entry is null or not a ShowBoss, so HandleChatVip can receive a
    // line without an entry.
    ShowBoss::HandleChatVip(line, std::dynamic_pointer_cast<ShowBoss>(entry));
  };
  hooks.toolkitUpdate = [] {
    // A record dropped for an item no longer in its slot is dropped from the saved list too.
    int uses = AutoItem::listItemUses.size();
    AutoItem::Update();
    // Comparing sizes is enough, because Update removes at most one record per call and adds none.
    if (AutoItem::listItemUses.size() != uses) HostSettingsStore::changed();
    ShowBoss::UpdateNotifications();
  };
  hooks.autoUseItem = [](const HostItem& item) { AutoItem::OpenAutoUse(item); };
  hooks.autoBuyItem = [](const HostItem& item) { AutoItem::OpenAutoBuy(item); };

  hooks.travelUpdate = [] { AutoXmap::Update(); };
  hooks.isJourneyRunning = [] { return AutoXmap::IsXmapRunning; };
  hooks.selectMapTrans = [](int selected) { AutoXmap::SelectMapTrans(selected); };
  hooks.topInfoFilter = [previous = hooks.topInfoFilter](const std::string& text) {
    AutoXmap::Info(text);
    if (previous) previous(text);
  };
  HostDispatcher::registerHandler(HostCmd::MAP_SELECT, [](HostMessage& msg) {
    // The list is stored before the panel call, which may show it at once.
    HostMapTravel::storeMapTransList(msg);
    AutoXmap::ShowPanelMapTrans();
  });
  HostDispatcher::registerFailureHandler(HostCmd::MAP_INFO, [] { AutoXmap::FixBlackScreen(); });

  hooks.hunterUpdate = [] { PickMob::Update(); };
  hooks.goBack = [] { PickMob::GoBack(); };

  hooks.waypointJump = [](int position) { ManualXmap::GI().LoadMap(position); };
  hooks.gameKey = [previous = hooks.gameKey](int code) {
    // The toolkit's bindings come first; a key they handle does not reach the earlier hook.
    if (HostModTools::onGameKey(code)) return true;
    return previous ? previous(code) : false;
  };
}

// The settings group and the two dispatcher handlers are registered outside the hooks object, so
// they need their own removal calls besides the cleared members.
void AutomationHooks::uninstall(HostHooks& hooks) {
  AutoItemSettings::uninstall();
  hooks.makeBossEntry = nullptr;
  hooks.handleChatVip = nullptr;
  hooks.toolkitUpdate = nullptr;
  hooks.autoUseItem = nullptr;
  hooks.autoBuyItem = nullptr;
  hooks.travelUpdate = nullptr;
  hooks.isJourneyRunning = nullptr;
  hooks.selectMapTrans = nullptr;
  hooks.topInfoFilter = nullptr;
  hooks.hunterUpdate = nullptr;
  hooks.goBack = nullptr;
  hooks.waypointJump = nullptr;
  hooks.gameKey = nullptr;
  HostDispatcher::unregisterHandler(HostCmd::MAP_SELECT);
  HostDispatcher::unregisterFailureHandler(HostCmd::MAP_INFO);
}

void AutomationHooks::installPanelPages(HostPanel& panel) {
  panel.registerPage(HostPanel::Page::AutoMenu, &HostAutoMenu::view());
}
