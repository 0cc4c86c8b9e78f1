// The map-travel engine: finds a way through the map graph and follows it map after map.
#pragma once

#include <string>

// Flags that the engine and the travel front end share; the front end names them as its own.
struct HostTravelFlags {
  bool isXmapRunning = false;
  bool isMapTransAsXmap = false;
  bool isShowPanelMapTrans = true;
  bool isUseCapsuleNormal = true;
  bool isUseCapsuleVip = true;
  int idMapCapsuleReturn = -1;
};

class HostMapTravel {
public:
  static void update();                 // one step of the journey
  static void finish();                 // ends the journey and forgets its way
  static void startRunToMap(int id);
  static void saveCapsuleReturnMap();

  struct Data {
    bool isLoading;                     // the map graph is being built
    void update();                      // advances the build
    // The map id of a destination entry "name [id]": the text after the first "[" without "]".
    static int mapIdFromPanel(const std::string& entry);
  };
  static inline Data data{false};
  static inline HostTravelFlags flags;
  static inline int destination = -1;
};
