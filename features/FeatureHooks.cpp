// Installation of the feature hub's hook entries.
#include "features/FeatureHooks.h"

#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/net/HostDispatcher.h"

// Fills five entries of the host's table with lambdas that forward to TorvaneFeatures, then
// registers the hub's message handlers. The uninstall nulls the same five, so a hook added to one
// must be added to the other.
void FeatureHooks::install(HostHooks& hooks) {
  hooks.updatePointer = [] { return TorvaneFeatures::updatePointer(); };
  hooks.paintOverlay = [](HostGraphics& g) { TorvaneFeatures::paintOverlay(g); };
  hooks.overlayCover = [] { return TorvaneFeatures::overlayCover(); };
  hooks.gameScreenPaintEnd = [](HostGraphics& g) { TorvaneFeatures::paint(g); };
  hooks.tutorialDone = [] { return TorvaneFeatures::tutorialDone(); };
  TorvaneFeatures::registerHandlers();
}

void FeatureHooks::uninstall(HostHooks& hooks) {
  hooks.updatePointer = nullptr;
  hooks.paintOverlay = nullptr;
  hooks.overlayCover = nullptr;
  hooks.gameScreenPaintEnd = nullptr;
  hooks.tutorialDone = nullptr;
  // Message handlers live in the dispatcher, not the table, so nulling the entries above leaves
  // them registered.
  HostDispatcher::unregisterHandler(TorvaneFeatures::CMD_BANGTIN);
  HostDispatcher::unregisterHandler(TorvaneFeatures::CMD_PHUCLOI);
}
