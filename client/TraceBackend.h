// A render backend decorator that writes every call, and every message sent and dispatched, as JSON
// Lines: one object per event with the frame number "f" and the kind "ev".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/draw/RenderBackend.h"

class TraceBackend final : public RenderBackend {
public:
  // inner may be nullptr (trace only). out is not owned.
  TraceBackend(RenderBackend* inner, std::FILE* out) : inner_(inner), out_(out) {}

  void beginFrame(int width, int height) override;
  void endFrame() override;
  void fill(int x, int y, int w, int h, uint32_t rgb, float alpha) override;
  void image(const HostImage& img, int x, int y, int anchor) override;
  void region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
              bool clipToImage) override;
  void text(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
            std::optional<FontRole> border) override;
  void clip(const HostRect& r) override;
  void icon(int iconId, int x, int y, int transform, int anchor) override;
  void iconDrawn(int iconId, int x, int y) override;
  // Passed on, not traced: it changes which pixels are drawn twice, not what the frame shows.
  void cover(const HostRect& r) override { if (inner_) inner_->cover(r); }

  void sent(int cmd, const std::vector<uint8_t>& payload);
  // A message whose payload holds a secret (the login): its bytes are left out.
  void sentRedacted(int cmd);
  void received(int cmd, size_t len);

private:
  void write(const std::string& line);
  RenderBackend* inner_;
  std::FILE* out_;
};
