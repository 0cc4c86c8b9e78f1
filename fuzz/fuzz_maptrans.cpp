// Fuzz target: the server's map-transport list (-91) through the dispatcher, stored in the side
// panel and shown or swallowed by the travel front end, then frames of the panel.
// Input: a control byte (bit 0 the list is to be shown, bits 1-3 frames, bit 4 pick an entry), the
// entry to pick, then the payload.
#include <cstdint>
#include <vector>

#include "automation/AutoXmap.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapTransHandler.h"
#include "fuzz/WireModel.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/ui/HostPanel.h"
#include "resources/mResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = [] {
    mResources::loadLanguague(0);
    installMapTransHandler(fuzzPanel());
    return true;
  }();
  (void)registered;
  host.reset();
  FuzzInput in(data, size);
  const int control = in.u8();
  const int pick = in.u8();
  auto payload = in.rest();

  HostPanel& panel = fuzzPanel();
  panel.mapNames = {"cũ"};
  panel.setTypeMain();
  AutoXmap::IsShowPanelMapTrans = (control & 1) != 0;
  AutoXmap::IsMapTransAsXmap = true;
  AutoXmap::IsXmapRunning = false;

  WireModel m(payload);
  const int count = m.u8();
  for (int i = 0; m.ok() && i < count; ++i) m.str();

  HostMessage msg(HostCmd::MAP_SELECT, std::vector<uint8_t>(payload.begin(), payload.end()));
  HostDispatcher::dispatch(msg);
  if (!m.ok()) {
    FUZZ_CHECK(panel.mapNames.size() == 1 && panel.mapNames[0] == "cũ", "a broken list leaves the stored one");
    FUZZ_CHECK(!panel.isShown(), "a broken list shows nothing");
    return 0;
  }
  FUZZ_CHECK(panel.mapNames.size() == static_cast<size_t>(count), "the panel holds every entry");
  for (const auto& name : panel.mapNames) FUZZ_CHECK(HostText::isValidUtf8(name), "entries are valid UTF-8");
  FUZZ_CHECK(AutoXmap::IsShowPanelMapTrans, "the next list is shown again");
  FUZZ_CHECK(panel.isShown() == ((control & 1) != 0), "shown exactly when it was to be shown");
  if (panel.isShown()) FUZZ_CHECK(panel.page() == HostPanel::Page::MapTrans, "on the map-transport page");
  if (control & 16) AutoXmap::SelectMapTrans(count ? pick % count : pick);
  host.frames((control >> 1) & 7);
  return 0;
}
