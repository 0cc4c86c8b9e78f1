// Installs the client layer into the host's hook points.
#pragma once

namespace Wiring {

// Installs every hook, dispatcher handler and interface of the layer. Call once, after the canvas has
// its size and HostCanvas::panel is set.
void install();
// Clears every hook the layer installed (shutdown, tests).
void uninstall();

}  // namespace Wiring
