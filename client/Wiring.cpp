// The one place where the host's hook points are connected to the client layer.
#include "client/Wiring.h"

#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"

namespace Wiring {

void install() {
  // Feature hub: input, overlay, menu button, and its two server messages.
  HostHooks::updatePointer = [] { return TorvaneFeatures::updatePointer(); };
  HostHooks::paintOverlay = [](HostGraphics& g) { TorvaneFeatures::paintOverlay(g); };
  HostHooks::gameScreenPaintEnd = [](HostGraphics& g) { TorvaneFeatures::paint(g); };
  TorvaneFeatures::registerHandlers();
}

}  // namespace Wiring
