// AutoXmap: the front end of the host's map-travel engine: the shared flags, the per-frame drive,
// the server texts that end a journey, the map-transport panel's choice and list, and the recovery
// after a failed map-information read.
#pragma once

#include <string>

#include "host/toolkit/HostMapTravel.h"

class AutoXmap {
 public:
  // The engine's flags under this class's names; HostMapTravel sets and clears most of them.
  static inline bool& IsXmapRunning = HostMapTravel::flags.isXmapRunning;              // a journey runs
  static inline bool& IsMapTransAsXmap = HostMapTravel::flags.isMapTransAsXmap;        // the panel shows destinations
  static inline bool& IsShowPanelMapTrans = HostMapTravel::flags.isShowPanelMapTrans;  // show the next server list
  static inline bool& IsUseCapsuleNormal = HostMapTravel::flags.isUseCapsuleNormal;
  static inline bool& IsUseCapsuleVip = HostMapTravel::flags.isUseCapsuleVip;
  static inline int& IdMapCapsuleReturn = HostMapTravel::flags.idMapCapsuleReturn;  // map id; -1 none

  static void Update();  // the graph build and one journey step; the journey holds while a captcha is shown
  static void Info(const std::string& text);
  static void SelectMapTrans(int selected);
  static void ShowPanelMapTrans();
  static void FixBlackScreen();
};
