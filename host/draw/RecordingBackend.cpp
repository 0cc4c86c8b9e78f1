// Recording backend for tests.
#include "host/draw/RecordingBackend.h"

void RecordingBackend::beginFrame(int width, int height) {
  calls.clear();
  clip_ = {0, 0, width, height};
}

void RecordingBackend::fill(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  DrawCall c;
  c.kind = DrawCall::Fill;
  c.x = x, c.y = y, c.w = w, c.h = h, c.rgb = rgb, c.alpha = alpha, c.clipRect = clip_;
  calls.push_back(std::move(c));
}

void RecordingBackend::image(const HostImage& img, int x, int y, int anchor) {
  DrawCall c;
  c.kind = DrawCall::Image;
  c.x = x, c.y = y, c.w = img.width, c.h = img.height, c.path = img.path, c.anchor = anchor, c.clipRect = clip_;
  calls.push_back(std::move(c));
}

void RecordingBackend::region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y,
                              int anchor, bool) {
  DrawCall c;
  c.kind = DrawCall::Region;
  c.x = x, c.y = y, c.w = w, c.h = h, c.sx = sx, c.sy = sy, c.path = img.path, c.transform = transform;
  c.anchor = anchor, c.clipRect = clip_;
  calls.push_back(std::move(c));
}

void RecordingBackend::text(std::string_view text, int x, int y, int align, FontRole font,
                            std::optional<FontRole> shadow, std::optional<FontRole> border) {
  DrawCall c;
  c.kind = DrawCall::Text;
  c.x = x, c.y = y, c.text = std::string(text), c.align = align, c.font = font, c.shadow = shadow, c.border = border;
  c.clipRect = clip_;
  calls.push_back(std::move(c));
}

void RecordingBackend::clip(const HostRect& r) {
  clip_ = r;
  DrawCall c;
  c.kind = DrawCall::Clip;
  c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h, c.clipRect = r;
  calls.push_back(std::move(c));
}

void RecordingBackend::icon(int iconId, int x, int y, int transform, int anchor) {
  DrawCall c;
  c.kind = DrawCall::Icon;
  c.iconId = iconId, c.x = x, c.y = y, c.transform = transform, c.anchor = anchor, c.clipRect = clip_;
  calls.push_back(std::move(c));
}

const DrawCall* RecordingBackend::findText(std::string_view text) const {
  for (const auto& c : calls)
    if (c.kind == DrawCall::Text && c.text == text) return &c;
  return nullptr;
}

std::vector<const DrawCall*> RecordingBackend::texts() const { return ofKind(DrawCall::Text); }

std::vector<const DrawCall*> RecordingBackend::images(std::string_view path) const {
  std::vector<const DrawCall*> out;
  for (const auto& c : calls)
    if ((c.kind == DrawCall::Image || c.kind == DrawCall::Region) && c.path == path) out.push_back(&c);
  return out;
}

const DrawCall* RecordingBackend::findImage(std::string_view path) const {
  auto all = images(path);
  return all.empty() ? nullptr : all.front();
}

std::vector<const DrawCall*> RecordingBackend::ofKind(DrawCall::Kind k) const {
  std::vector<const DrawCall*> out;
  for (const auto& c : calls)
    if (c.kind == k) out.push_back(&c);
  return out;
}
