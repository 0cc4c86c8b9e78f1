// Scrolling one-line text.
#include "host/ui/HostTextScroller.h"

#include "host/draw/HostClipScope.h"

void HostTextScroller::paint(HostGraphics& g, std::string_view text, int x, int y, int w, int h, const HostFont& font,
                             Line& line) {
  int tw = font.widthOf(text);
  HostClipScope clip(g, x, y - 2, w, h);
  int& offset = line.offset;
  int& pause = line.pause;
  if (tw <= w) {
    font.drawString(g, text, x, y, 0);
  } else {
    if (offset > tw - w) offset = tw - w;  // a shorter text than the last one
    font.drawString(g, text, x - offset, y, 0);
    if (pause > 0) {
      --pause;
    } else if (offset >= tw - w) {
      offset = 0;  // after resting at the end, back to the start
      pause = kPauseFrames;
    } else if (++offset >= tw - w) {
      pause = kPauseFrames;
    }
  }
}
