// HostWorldView: the world of the current map as the game screen paints it under the HUD: backdrop,
// tiles, exits with their labels, non-player characters, items on the ground, monsters, the other
// characters and the player's own, the smoke effects, and the camera that follows the player.
#pragma once

#include <cstdint>
#include <string>

class HostGraphics;

class HostWorldView {
 public:
  static constexpr int kBackdropParallax = 3;  // the backdrop moves at a third of the camera's speed
  static constexpr int kMobFrameTicks = 10;    // frames per monster picture
  static constexpr int kWalkFrameTicks = 6;    // frames per walking step picture
  static constexpr int kCameraEase = 4;        // the camera closes 1/kCameraEase of the distance per frame
  static constexpr int kSayMs = 4000;          // how long a speech bubble stays
  static constexpr int kSayMaxWidth = 180;     // px of a speech bubble's text

  // Per frame from the game screen's update, after the player's movement: the camera.
  static void update();
  // The world; before the first map the host's plain background.
  static void paint(HostGraphics& g);
  // The map's effects (smoke pictures); the host's drawn puffs when the pictures are missing.
  static void paintEffects(HostGraphics& g);
  // Shows text in a bubble over the player for kSayMs.
  static void say(const std::string& text);

  // The camera position that shows the player (or (x, y)) clamped to the map; a map narrower or
  // lower than the screen is centred across and sits on the screen's bottom.
  static int cameraTargetX(int x);
  static int cameraTargetY(int y);
  static int clampCameraX(int cx);
  static int clampCameraY(int cy);

  // The tiles the camera shows, inclusive; empty when x1 < x0 or y1 < y0.
  struct TileRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
  };
  static TileRange visibleTiles();

  // The player's picture this frame: 0 standing, 1 and 2 walking, 3 in the air.
  static int heroFrame();

  static inline int monstersDrawn = 0;   // monsters the last paint drew
  static inline std::string saying;      // the speech bubble's text; set by say
  static inline int64_t sayUntilMs = 0;  // HostClock ms when the bubble goes
  static inline int sayWidth = 0;        // px of the bubble's text, measured by say

 private:
  static inline int seenMap_ = -1, seenZone_ = -1;  // the map the camera was placed on
};
