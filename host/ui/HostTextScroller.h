// One line of text that scrolls sideways when it is wider than its box.
#pragma once

#include <string_view>

#include "host/draw/HostFont.h"

class HostGraphics;

class HostTextScroller {
 public:
  static constexpr int kPauseFrames = 30;  // the text rests this long at its start and at its end

  // Back to the start of the text, resting there first.
  static void reset() { offset = 0, pause = kPauseFrames; }
  static void paint(HostGraphics& g, std::string_view text, int x, int y, int w, int h, const HostFont& font);

  static inline int offset = 0;  // px the text has moved left
  static inline int pause = 0;   // frames left to rest at the start or the end
};
