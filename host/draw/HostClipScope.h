// HostClipScope: sets a clip for the drawing of one block and puts the clip that was there back when
// the block ends, so no view restores a clip by hand.
#pragma once

#include "host/draw/HostGraphics.h"

class HostClipScope {
 public:
  // (x, y, w, h) as for HostGraphics::setClip, in the current translation.
  HostClipScope(HostGraphics& g, int x, int y, int w, int h) : g_(g), saved_(g.clip()) { g.setClip(x, y, w, h); }
  HostClipScope(HostGraphics& g, const HostRect& r) : HostClipScope(g, r.x, r.y, r.w, r.h) {}
  // The saved clip is in screen px; setClip takes the translation in effect when the block ends.
  ~HostClipScope() { g_.setClip(saved_.x - g_.translateX(), saved_.y - g_.translateY(), saved_.w, saved_.h); }
  HostClipScope(const HostClipScope&) = delete;
  HostClipScope& operator=(const HostClipScope&) = delete;

 private:
  HostGraphics& g_;
  HostRect saved_;  // screen px
};
