// The current map: identity, size, exits and the tile grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The label of an exit, as the text lines the host shows above it.
struct HostPopupText {
  std::vector<std::string> says;
};

struct HostWaypoint {
  int16_t minX = 0, minY = 0, maxX = 0, maxY = 0;   // map px
  bool isOffline = false;
  bool isEnter = false;        // an entry exit (changing through it needs the character inside it)
  HostPopupText popup;
  int destMapId = -1;          // where the exit leads, when the host knows it
};

class HostTileMap {
public:
  static constexpr int TILE_SIZE = 24;    // px
  static constexpr int T_TOP = 2;         // tile flag of a ground top

  static inline int mapID = 0;
  static inline int zoneID = 0;
  static inline std::string mapName;
  static inline int pixelWidth = 0;       // px
  static inline int pixelHeight = 0;      // px
  static inline int backgroundId = 0;     // set by the map information or setBackground
  // The world background to paint behind screens that show no map.
  static void setBackground(int id) { backgroundId = id; }
  static inline std::vector<HostWaypoint> waypoints;
  // Tile flags, row-major, tmw x tmh tiles.
  static inline int tmw = 0, tmh = 0;
  static inline std::vector<uint8_t> tileFlags;

  // Whether the tile under pixel (x, y) carries flag. Outside the map: false.
  static bool tileTypeAt(int x, int y, int flag) {
    if (x < 0 || y < 0) return false;
    int tx = x / TILE_SIZE, ty = y / TILE_SIZE;
    if (tx >= tmw || ty >= tmh) return false;
    return (tileFlags[static_cast<size_t>(ty * tmw + tx)] & flag) != 0;
  }
  static void setSize(int tilesWide, int tilesHigh) {
    tmw = tilesWide, tmh = tilesHigh;
    pixelWidth = tmw * TILE_SIZE, pixelHeight = tmh * TILE_SIZE;
    tileFlags.assign(static_cast<size_t>(tmw * tmh), 0);
  }
  static void setTile(int tx, int ty, uint8_t flags) {
    if (tx >= 0 && ty >= 0 && tx < tmw && ty < tmh) tileFlags[static_cast<size_t>(ty * tmw + tx)] = flags;
  }
};
