// ManualXmap: one-press jumps to the current map's left, centre and right exits, with the special
// maps and labelled exits of the game world.
#pragma once

#include <memory>
#include <string>

#include "host/game/HostTileMap.h"

class ManualXmap {
 public:
  static constexpr int POS_LEFT = 0, POS_CENTER = 1, POS_RIGHT = 2;
  static constexpr int EDGE = 60;           // px: an exit this close to an edge lies at it
  static constexpr int EDGE_TARGET = 15;    // px from the edge where the character is placed
  static constexpr int MIDDLE_TARGET = 30;  // px right of a middle exit's left side
  static constexpr int GROUND_FIRST = 74, GROUND_STEP = 24, GROUND_LAST = 770;  // px of the ground probes
  // The label of map 70's exit to the neighbouring base.
  static inline const std::string BASE_LABEL_MAP_70 = "Căn cứ Hắc Phong";

  static ManualXmap& GI();

  void LoadMapLeft() { LoadMap(POS_LEFT); }
  void LoadMapCenter() { LoadMap(POS_CENTER); }
  void LoadMapRight() { LoadMap(POS_RIGHT); }
  void LoadMap(int position);

  const HostWaypoint* FindWaypoint(int position) const;
  bool IsMatchingWaypoint(const HostWaypoint& waypoint, int position) const;
  static std::string GetTextPopup(const HostPopupText& popUp);
  static void RequestChangeMap(const HostWaypoint& waypoint);
  static bool IsXeltMap(int mapID) { return mapID >= 85 && mapID <= 91; }
  static bool IsOstrelMap(int mapID) { return mapID >= 45 && mapID <= 47; }
  static int GetYGround(int x);
  static int GetTargetX(const HostWaypoint& w);

 private:
  bool IsLeftWaypoint(const HostWaypoint& w) const;
  bool IsCenterWaypoint(const HostWaypoint& w) const;
  bool IsRightWaypoint(const HostWaypoint& w) const;
  bool IsSpecialCenterMap(const std::string& label) const;
  bool ShouldRequestChangeMap(int position) const;
  void MoveToDefaultPosition(int position) const;
  void TeleportInXeltMap(int position) const;

  static inline std::unique_ptr<ManualXmap> _Instance;  // created by GI()
};
