// The one place where the host's hook points are connected to the client layer: each area of the
// layer installs what it owns into the host's hook table.
#include "client/Wiring.h"

#include "automation/AutomationHooks.h"
#include "features/FeatureHooks.h"
#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPanelPages.h"
#include "screens/ScreenHooks.h"

namespace Wiring {

void install() {
  HostHooks& hooks = HostHooks::table();
  FeatureHooks::install(hooks);
  // Screens, dialogs, the text table and the key map; the clan page joins the panel's pages.
  ScreenHooks::install(hooks);
  AutomationHooks::install(hooks);
  if (HostCanvas::panel) {
    AutomationHooks::installPanelPages(*HostCanvas::panel);
    // The host's bag and map-transport pages.
    HostPanelPages::install(*HostCanvas::panel);
  }
}

void uninstall() {
  HostHooks& hooks = HostHooks::table();
  AutomationHooks::uninstall(hooks);
  ScreenHooks::uninstall(hooks);
  FeatureHooks::uninstall(hooks);
}

}  // namespace Wiring
