// One line of text that scrolls sideways when it is wider than its box.
#pragma once

#include <string_view>

#include "host/draw/HostFont.h"

class HostGraphics;

// Where one scrolling line is: each line that scrolls on its own keeps one.
struct HostScrollLine {
  static constexpr int kPauseFrames = 30;  // the text rests this long at its start and at its end
  int offset = 0;                          // px the text has moved left
  int pause = 0;                           // frames left to rest at the start or the end
  void reset() { offset = 0, pause = kPauseFrames; }
};

class HostTextScroller {
 public:
  static constexpr int kPauseFrames = HostScrollLine::kPauseFrames;
  using Line = HostScrollLine;

  // The host's one scrolling line (the invitation's text): back to the start, resting there first.
  static void reset() { shared.reset(); }
  static void paint(HostGraphics& g, std::string_view text, int x, int y, int w, int h, const HostFont& font) {
    paint(g, text, x, y, w, h, font, shared);
  }
  // The same for a line of the caller's own.
  static void paint(HostGraphics& g, std::string_view text, int x, int y, int w, int h, const HostFont& font,
                    Line& line);

  static inline Line shared;  // the host's one line; set by paint and reset
};
