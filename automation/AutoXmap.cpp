// AutoXmap: the map-travel front end.
#include "automation/AutoXmap.h"

#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostLog.h"

// Drives the host's map-travel engine and links it to server texts and the map-transport panel.
// Update first advances a map-data load in progress and then the running journey. Flags shared
// with the engine decide whether a panel choice starts a journey or is sent to the server, and
// whether a received list is shown.
void AutoXmap::Update() {
  if (HostMapTravel::data.isLoading) HostMapTravel::data.update();
  // A journey holds where it is while a captcha waits for the player's answer; its way is kept.
  if (IsXmapRunning && !HostGameScreen::captchaMob) HostMapTravel::update();
}

void AutoXmap::Info(const std::string& text) {
  // This text must match exactly and calls finish even when no journey runs; the two below match
  // as lower-case parts and count only during one.
  if (text == "Bạn chưa thể đến khu vực này") HostMapTravel::finish();
  std::string lower = HostText::toLower(text);
  if ((HostText::contains(lower, "chức năng bảo vệ") || HostText::contains(lower, "đã hủy xmap")) && IsXmapRunning)
    HostMapTravel::finish();
}

void AutoXmap::SelectMapTrans(int selected) {
  if (IsMapTransAsXmap) {
    HostInfo::hideWait();
    HostPanel* panel = HostCanvas::panel;
    if (!panel || selected < 0 || selected >= static_cast<int>(panel->mapNames.size())) {
      HostLog::warn("map-transport choice " + std::to_string(selected) + " is not in the list");
      return;
    }
    HostMapTravel::startRunToMap(HostMapTravel::data.mapIdFromPanel(panel->mapNames[static_cast<size_t>(selected)]));
    return;
  }
  HostMapTravel::saveCapsuleReturnMap();
  HostRequests::instance().requestMapSelect(selected);
}

void AutoXmap::ShowPanelMapTrans() {
  IsMapTransAsXmap = false;
  if (IsShowPanelMapTrans) {
    if (HostPanel* panel = HostCanvas::panel) {
      panel->setTypeMapTrans();
      panel->show();
    }
    return;
  }
  // A list that arrives with the flag down is not shown; it only raises the flag for the next one.
  IsShowPanelMapTrans = true;
}

void AutoXmap::FixBlackScreen() {
  HostDispatcher::loadCurrentMap(0);
  HostRequests::instance().finishLoadMap();
  HostCharacter::finishMapLoad();
}
