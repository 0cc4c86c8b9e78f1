// HostGraphics: the drawing context handed to every paint. It keeps the translation, the colour and
// the clip, and passes each call to the render backend in absolute screen coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/draw/FontRole.h"
#include "host/draw/HostImage.h"
#include "host/draw/RenderBackend.h"

class HostGraphics {
public:
  explicit HostGraphics(RenderBackend& backend) : backend_(&backend) {}

  // Frame start: translation to the origin, colour black, clip to the whole screen.
  void beginFrame(int width, int height);

  void setColor(uint32_t rgb, float alpha = 1.0f) { rgb_ = rgb, alpha_ = alpha; }
  uint32_t color() const { return rgb_; }
  float alpha() const { return alpha_; }
  void fillRect(int x, int y, int w, int h);  // in the current colour
  void fillRect(int x, int y, int w, int h, uint32_t rgb, float alpha = 1.0f);
  // A missing image (nullptr) draws nothing.
  void drawImage(const HostImage* img, int x, int y, int anchor);
  void drawRegion(const HostImage* img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
                  bool clip = false);
  void translate(int dx, int dy) { tx_ += dx, ty_ += dy; }
  int translateX() const { return tx_; }
  int translateY() const { return ty_; }
  void setClip(int x, int y, int w, int h);
  HostRect clip() const { return clip_; }
  // r in the current translation will be painted over with opaque pixels later in the frame
  // (RenderBackend::cover); the one who promised it ends the cover before painting there.
  void setCover(const HostRect& r);
  void endCover() { setCover({}); }
  HostRect cover() const { return cover_; }  // screen px

  // Used by HostFont and HostSmallImage.
  void drawText(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
                std::optional<FontRole> border);
  void drawIcon(int iconId, int x, int y, int transform, int anchor);
  void noteIcon(int iconId, int x, int y) { backend_->iconDrawn(iconId, x + tx_, y + ty_); }

  static int imageWidth(const HostImage* img) { return img ? img->width : 0; }
  static int imageHeight(const HostImage* img) { return img ? img->height : 0; }

  RenderBackend& backend() { return *backend_; }

private:
  RenderBackend* backend_;
  int tx_ = 0, ty_ = 0;
  uint32_t rgb_ = 0;
  float alpha_ = 1.0f;
  HostRect clip_;
  HostRect cover_;  // screen px; empty: none
};

// Top-left corner of a w x h box drawn at (x, y) with an anchor bit set.
inline void anchorTopLeft(int& x, int& y, int w, int h, int anchor) {
  if (anchor & HostAnchor::HCENTER) x -= w / 2;
  else if (anchor & HostAnchor::RIGHT) x -= w;
  if (anchor & HostAnchor::VCENTER) y -= h / 2;
  else if (anchor & HostAnchor::BOTTOM) y -= h;
}
