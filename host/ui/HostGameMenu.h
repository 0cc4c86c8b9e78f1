// HostGameMenu: the game screen's command menu ("Danh mục"), opened by its HUD button or the left soft
// key: a short list of commands over the bottom left of the screen. Its one command today changes the
// server: it opens the client's server chooser.
#pragma once

#include <array>
#include <string>

#include "host/draw/HostRect.h"

class HostGraphics;

class HostGameMenu {
 public:
  enum Entry { CHANGE_SERVER, CLOSE, ENTRY_COUNT };

  // Where the menu's rows are, shared by update and paint.
  struct Layout {
    HostRect frame;
    int rowX = 0, rowY0 = 0, rowW = 0, rowH = 0;
    HostRect row(int i) const { return {rowX, rowY0 + i * rowH, rowW, rowH}; }
  };
  static Layout layout();

  static void open();  // shows the menu (HostCanvas::menuShown) with the focus on the first row
  static void close();
  // While shown, from the canvas update: keys move the focus, fire or a tap on a row runs it, the right
  // soft key or a tap outside closes the menu.
  static void update();
  static void paint(HostGraphics& g);
  // Runs a row's command (the menu closes first).
  static void run(int entry);
  static const std::string& caption(int entry);

  static inline int focus = 0;  // the row the keys act on; set by open and update
};
