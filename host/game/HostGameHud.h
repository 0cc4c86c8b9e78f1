// HostGameHud: the game screen's heads-up display: the status panel with the player's name, health
// and energy bars, the automation tab under it (it opens the toolkit's side panel), the map and zone
// line, the chat, menu and clan buttons and, on touch, the attack button; and their taps, the chat,
// clan and fire keys.
#pragma once

#include <string>

#include "host/draw/RenderBackend.h"

class HostGraphics;

class HostGameHud {
 public:
  static constexpr int KEY_CHAT = 116;  // "t" opens the chat field
  static constexpr int KEY_CLAN = 98;   // "b" opens the clan board

  // Where the HUD's parts are, from the loaded images (the art's sizes when they are missing).
  struct Layout {
    HostRect status, autoMenu, chat, menu, clan;
    HostRect attack;  // the attack button, shown on touch
    HostRect shot;    // the screenshot button beside the chat button; empty unless touch offers it
    bool hasShot = false;
    HostRect hpBar, mpBar;  // the bars' inner tracks inside the status panel
    int nameX = 0, nameY = 0;
    int levelX = 0, levelY = 0;      // centre of the level badge
    int mapLineX = 0, mapLineY = 0;  // right end of the map line
    int stepLineY = 0;               // the tutorial's step, right-aligned under the map line
    int topRightFreeY = 0;           // px under the map line and, while one shows, the step: free from there
  };
  static Layout layout();

  static void paint(HostGraphics& g);
  // Taps on the automation tab, the chat, menu and clan buttons, the attack and screenshot buttons
  // (touch) and the status panel, the chat and clan keys, the left soft key (the menu) and the fire
  // key (an attack, HostCombat::attackNearest): true when taken.
  static bool updateKey();
  // Opens the chat field for the game screen with the host's captions.
  static void openChat();
  // "<map name> - Khu <zone>", rebuilt when the map or the zone changes.
  static const std::string& mapLine();

  // The character's level as the badge shows it, rebuilt only when the level changes.
  static const std::string& levelText(int level);

  // Width in px of a bar's fill for value of max (clamped; 0 for max <= 0).
  static int barFill(int width, long long value, long long max);

 private:
  static inline std::string mapLine_;      // built by mapLine
  static inline std::string mapLineName_;  // the map name mapLine_ was built from
  static inline int mapLineMap_ = -1, mapLineZone_ = -1;
  static inline std::string levelText_;
  static inline int levelTextLevel_ = -1;
};
