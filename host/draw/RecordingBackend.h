// A backend that keeps every call, for tests: what was drawn, where, with which font and clip.
#pragma once

#include <string>
#include <vector>

#include "host/draw/RenderBackend.h"

struct DrawCall {
  enum Kind { Fill, Image, Region, Text, Clip, Icon } kind = Fill;
  int x = 0, y = 0, w = 0, h = 0;     // Fill/Clip: the rectangle; Image/Region: w, h = logical size drawn
  uint32_t rgb = 0;
  float alpha = 1.0f;
  std::string path;                   // Image/Region: the image's logical path
  int sx = 0, sy = 0;                 // Region: source offset
  int transform = 0, anchor = 0;
  std::string text;                   // Text
  int align = 0;
  FontRole font = FontRole::regular;
  std::optional<FontRole> shadow, border;
  int iconId = 0;                     // Icon
  HostRect clipRect;                  // the clip in effect when the call was made
  HostRect coverRect;                 // the cover in effect when the call was made (RenderBackend::cover)
  bool covered = false;               // wholly inside that cover: a renderer may leave it out (never a text)
};

class RecordingBackend final : public RenderBackend {
public:
  void beginFrame(int width, int height) override;
  void fill(int x, int y, int w, int h, uint32_t rgb, float alpha) override;
  void image(const HostImage& img, int x, int y, int anchor) override;
  void region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
              bool clipToImage) override;
  void text(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
            std::optional<FontRole> border) override;
  void clip(const HostRect& r) override;
  void icon(int iconId, int x, int y, int transform, int anchor) override;
  void cover(const HostRect& r) override { cover_ = r; }

  // The calls of the last frame (beginFrame clears them).
  std::vector<DrawCall> calls;

  // Look-ups for tests.
  const DrawCall* findText(std::string_view text) const;
  std::vector<const DrawCall*> texts() const;
  std::vector<const DrawCall*> images(std::string_view path) const;
  const DrawCall* findImage(std::string_view path) const;
  std::vector<const DrawCall*> ofKind(DrawCall::Kind k) const;

private:
  void add(DrawCall c, const HostRect& bounds);  // bounds: what the call can reach, screen px
  HostRect clip_;
  HostRect cover_;
};
