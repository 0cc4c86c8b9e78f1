// The one place where the host's hook points are connected to the client layer.
#include "client/Wiring.h"

#include "automation/AutomationHooks.h"
#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/game/HostGameMessages.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPanelPages.h"
#include "screens/MobCapcha.h"
#include "screens/ScreenHooks.h"

namespace Wiring {

void install() {
  // Feature hub: input, overlay, menu button, and its two server messages.
  HostHooks::updatePointer = [] { return TorvaneFeatures::updatePointer(); };
  HostHooks::paintOverlay = [](HostGraphics& g) { TorvaneFeatures::paintOverlay(g); };
  HostHooks::gameScreenPaintEnd = [](HostGraphics& g) { TorvaneFeatures::paint(g); };
  TorvaneFeatures::registerHandlers();

  // Screens, dialogs, the text table and the key map (the clan page goes on the panel first).
  ScreenHooks::install();
  // The captcha creature swoops on the server's attack step and bursts when it is solved.
  HostGameMessages::onCaptchaAttack = [] { MobCapcha::isAttack = true; };
  HostGameMessages::onCaptchaSolved = [] { MobCapcha::explode = true; };

  // Automation: the toolkit's per-frame work, travel, jumps, boss lines, timed items, the hunter,
  // and its panel pages in front of the others.
  AutomationHooks::install();
  if (HostCanvas::panel) {
    AutomationHooks::installPanelPages(*HostCanvas::panel);
    // The bag and map-transport pages; the automation menu and the clan board keep their own.
    HostPanelPages::install(*HostCanvas::panel);
  }
}

}  // namespace Wiring
