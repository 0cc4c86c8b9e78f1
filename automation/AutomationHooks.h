// AutomationHooks: installs the automation's entries on the host's hook points, in one call the
// client makes at start-up.
#pragma once

class HostPanel;

class AutomationHooks {
 public:
  // Sets the HostHooks entries, the toolkit's handlers and the dispatcher's handlers this area owns.
  // Hooks shared with other areas (gameKey) are chained with what was installed before.
  static void install();
  // Puts the toolkit's automation menu and map-transport pages on the panel, in front of the
  // handlers it already has (they keep every other page).
  static void installPanelPages(HostPanel& panel);
};
