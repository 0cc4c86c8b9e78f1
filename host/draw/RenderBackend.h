// The interface a renderer implements. HostGraphics hands it every call in absolute screen
// coordinates (translation applied); anchors and transforms are passed as given for the backend to resolve.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/draw/FontRole.h"
#include "host/draw/HostImage.h"
#include "host/draw/HostRect.h"

class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(int /*width*/, int /*height*/) {}
  virtual void endFrame() {}
  virtual void fill(int x, int y, int w, int h, uint32_t rgb, float alpha) = 0;
  virtual void image(const HostImage& img, int x, int y, int anchor) = 0;
  virtual void region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
                      bool clipToImage) = 0;
  virtual void text(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
                    std::optional<FontRole> border) = 0;
  virtual void clip(const HostRect& r) = 0;
  virtual void icon(int iconId, int x, int y, int transform, int anchor) = 0;
  // Until the next call, r will be painted over with opaque pixels before the frame ends: a renderer
  // may leave out what is drawn wholly inside it and draw the rest only outside it. Empty: none.
  virtual void cover(const HostRect& /*r*/) {}
  // A small image drawn by another way (the small-image cache draws it as a region): the backend
  // that records what the layer asked for hears of it; a renderer ignores it.
  virtual void iconDrawn(int /*iconId*/, int /*x*/, int /*y*/) {}
};

class NullBackend final : public RenderBackend {
public:
  void fill(int, int, int, int, uint32_t, float) override {}
  void image(const HostImage&, int, int, int) override {}
  void region(const HostImage&, int, int, int, int, int, int, int, int, bool) override {}
  void text(std::string_view, int, int, int, FontRole, std::optional<FontRole>, std::optional<FontRole>) override {}
  void clip(const HostRect&) override {}
  void icon(int, int, int, int, int) override {}
};
