// HostGraphics: translation, colour and clip over a render backend.
#include "host/draw/HostGraphics.h"

// Draw calls add the current translation to their position and go straight to the backend, with
// nothing queued here. beginFrame comes first in a frame, since translation, colour, clip and
// cover otherwise carry over from the last one.
void HostGraphics::beginFrame(int width, int height) {
  tx_ = ty_ = 0;
  rgb_ = 0;
  alpha_ = 1.0f;
  clip_ = {0, 0, width, height};
  cover_ = {};
  backend_->beginFrame(width, height);
}

void HostGraphics::setCover(const HostRect& r) {
  // An empty r becomes the zero rect, untranslated, so endCover compares equal to no cover at any
  // origin. At translation (10, 20), {5, 5, 30, 30} becomes {15, 25, 30, 30}.
  const HostRect next = r.w > 0 && r.h > 0 ? HostRect{r.x + tx_, r.y + ty_, r.w, r.h} : HostRect{};
  if (next == cover_) return;
  cover_ = next;
  backend_->cover(cover_);
}

void HostGraphics::fillRect(int x, int y, int w, int h) { backend_->fill(x + tx_, y + ty_, w, h, rgb_, alpha_); }

// This colour serves one call; rgb_ and alpha_ keep what setColor left.
void HostGraphics::fillRect(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  backend_->fill(x + tx_, y + ty_, w, h, rgb, alpha);
}

void HostGraphics::drawImage(const HostImage* img, int x, int y, int anchor) {
  if (!img) return;
  backend_->image(*img, x + tx_, y + ty_, anchor);
}

void HostGraphics::drawRegion(const HostImage* img, int sx, int sy, int w, int h, int transform, int x, int y,
                              int anchor, bool clip) {
  if (!img) return;
  backend_->region(*img, sx, sy, w, h, transform, x + tx_, y + ty_, anchor, clip);
}

void HostGraphics::setClip(int x, int y, int w, int h) {
  // Replaces the previous clip rather than intersecting it; a negative size becomes 0.
  clip_ = {x + tx_, y + ty_, w < 0 ? 0 : w, h < 0 ? 0 : h};
  backend_->clip(clip_);
}

void HostGraphics::drawText(std::string_view text, int x, int y, int align, FontRole font,
                            std::optional<FontRole> shadow, std::optional<FontRole> border) {
  backend_->text(text, x + tx_, y + ty_, align, font, shadow, border);
}

void HostGraphics::drawIcon(int iconId, int x, int y, int transform, int anchor) {
  backend_->icon(iconId, x + tx_, y + ty_, transform, anchor);
}
