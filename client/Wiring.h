// Installs the client layer into the host's hook points.
#pragma once

namespace Wiring {

// Installs every hook, dispatcher handler and interface of the layer. Idempotent.
void install();

}  // namespace Wiring
