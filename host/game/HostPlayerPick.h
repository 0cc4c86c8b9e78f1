// HostPlayerPick: picking another player on the map (a tap or a click on it, or the pick key that
// goes to the nearest player, then the next nearest) and the small menu that opens beside it, whose
// rows send the player's own invitations: a clan invitation, a duel challenge, a trade request.
#pragma once

#include <array>
#include <string>

#include "host/draw/HostRect.h"

class HostCharacter;
class HostGraphics;

class HostPlayerPick {
 public:
  enum Entry { INVITE_CLAN, CHALLENGE, TRADE, ENTRY_COUNT };
  // The invitation kind (HostCmd::INVITE_SEND) each row sends.
  static constexpr std::array<int, ENTRY_COUNT> kKinds = {0, 1, 2};
  static constexpr int KEY_PICK = 110;  // "n": the nearest player, then the next nearest
  static constexpr int kTapMargin = 6;  // px around a player's body that a tap still hits

  // Where the menu is: beside the picked player, kept on the screen; shared by update and paint.
  struct Layout {
    HostRect frame;
    int titleX = 0, titleY = 0;  // centre of the player's name above the rows
    int rowX = 0, rowY0 = 0, rowW = 0, rowH = 0;
    HostRect row(int i) const { return {rowX, rowY0 + i * rowH, rowW, rowH}; }
  };
  static Layout layout(const HostCharacter& picked);

  // While the menu is shown, from the game screen's key handling before anything else: it takes the
  // frame's input (keys move the focus, fire or a tap on a row runs it, the right soft key or a tap
  // beside it closes it). True when shown.
  static bool updateMenu();
  // Once nothing else took the input: the pick key, or a tap on another player. True when taken.
  static bool updateKey();
  static void paint(HostGraphics& g);
  // The mark over the picked player in the world, at screen x and the top of its name. Paint only.
  static void paintMark(HostGraphics& g, int sx, int top);

  static void pick(int charId);  // picks the player and opens the menu on its first row
  static void close();           // closes the menu; the player stays picked
  static void run(int entry);    // sends the row's invitation to the picked player and closes
  static const std::string& caption(int entry);
  // The picked player while it is on the map; nullptr otherwise.
  static const HostCharacter* picked();
  // The other character whose body (with the margin) holds map point (x, y); -1 when none.
  static int playerAt(int x, int y);
  // The player after the picked one in order of distance from the player's character; -1 when none.
  static int nextNearest();

  static inline int pickedId = -1;       // char id; set by pick
  static inline bool menuShown = false;  // set by pick, cleared by close
  static inline int focus = 0;           // the row the keys act on
};
