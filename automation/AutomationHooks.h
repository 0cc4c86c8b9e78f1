// AutomationHooks: installs the automation's entries on the host's hook points, in one call the
// client makes at start-up.
#pragma once

class HostPanel;
struct HostHooks;

class AutomationHooks {
 public:
  // Sets the hooks, the toolkit's handlers and the dispatcher's handlers this area owns:
  //   makeBossEntry, handleChatVip   <- ShowBoss (a boss line, the filing of every VIP chat line)
  //   toolkitUpdate                  <- AutoItem::Update, ShowBoss::UpdateNotifications
  //   autoUseItem, autoBuyItem       <- AutoItem's entry dialogs
  //   travelUpdate, isJourneyRunning <- AutoXmap
  //   selectMapTrans, topInfoFilter  <- AutoXmap::SelectMapTrans, AutoXmap::Info
  //   hunterUpdate, goBack           <- PickMob
  //   waypointJump, gameKey          <- ManualXmap, the toolkit's key bindings
  //   HostDispatcher -91, -24 failure <- the map-transport list, AutoXmap::FixBlackScreen
  //   HostSettingsStore "autoitem"   <- AutoItemSettings (the auto-use and auto-buy records kept)
  // Hooks shared with other areas (gameKey, topInfoFilter) are chained with what was installed before.
  static void install(HostHooks& hooks);
  // Clears every hook that install set.
  static void uninstall(HostHooks& hooks);
  // Registers the toolkit's automation menu on the panel as its Page::AutoMenu.
  static void installPanelPages(HostPanel& panel);
};
