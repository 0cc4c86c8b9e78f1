// The map-travel engine.
#include "host/toolkit/HostMapTravel.h"

#include <charconv>

#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostText.h"
#include "host/ui/HostPanel.h"

// FIXME: the way finding over the map graph comes with the automation work; until then a journey
// only records its destination.
void HostMapTravel::update() {}

void HostMapTravel::finish() {
  flags.isXmapRunning = false;
  destination = -1;
  if (HostCanvas::panel) HostCanvas::panel->hideNow();
}

void HostMapTravel::startRunToMap(int id) {
  destination = id;
  flags.isXmapRunning = true;
}

void HostMapTravel::saveCapsuleReturnMap() { flags.idMapCapsuleReturn = HostTileMap::mapID; }

void HostMapTravel::Data::update() { isLoading = false; }

int HostMapTravel::Data::mapIdFromPanel(const std::string& entry) {
  size_t open = entry.find('[');
  if (open == std::string::npos) return -1;
  std::string rest = HostText::trim(HostText::replaceAll(entry.substr(open + 1), "]", ""));
  int id = -1;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
  if (ec != std::errc() || p != rest.data() + rest.size()) return -1;
  return id;
}
