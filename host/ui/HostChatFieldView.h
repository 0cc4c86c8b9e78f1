// HostChatFieldView: the chat field as it shows at the bottom of the screen while open: its caption,
// the prompt, the typed text with a blinking caret, and send and cancel buttons for touch.
#pragma once

#include <string_view>

#include "host/draw/RenderBackend.h"

class HostGraphics;

class HostChatFieldView {
 public:
  static constexpr int kCaretBlinkFrames = 15;  // frames the caret shows, then hides
  static constexpr int kBoxH = 50;              // px

  struct Layout {
    HostRect box, send, cancel;
    int captionY = 0, textY = 0, textX = 0, textW = 0;  // textW: px the prompt and text may take
  };
  static Layout layout();

  // Taps on the buttons while the field is shown (Return and Escape come through the canvas).
  static void update();
  static void paint(HostGraphics& g);
  // The end of text that fits in maxWidth px of font, cut between code points.
  static std::string_view fittingTail(std::string_view text, int maxWidth);
};
