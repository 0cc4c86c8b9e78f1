// Recording backend for tests.
#include "host/draw/RecordingBackend.h"

#include "host/draw/HostGraphics.h"

// Keeps a list of what was drawn so that tests can query it. Each drawing method fills a DrawCall
// with its arguments as given and hands it to add, which stamps it with the current clip and cover
// and appends it to calls. Clip and cover persist until replaced, so beginFrame must come first to
// set the clip to the full frame and drop the old cover. The look-ups return pointers into calls,
// which the next recorded call or beginFrame can leave dangling.
void RecordingBackend::beginFrame(int width, int height) {
  calls.clear();
  clip_ = {0, 0, width, height};
  cover_ = {};
}

void RecordingBackend::add(DrawCall c, const HostRect& bounds) {
  c.clipRect = clip_;
  c.coverRect = cover_;
  // An empty cover or empty bounds never counts, so calls that pass {} stay uncovered. Shared
  // edges do count: with a cover of 0, 0, 100, 50, bounds of 90, 10, 10, 10 end at 100 and are
  // covered, but one px wider is not.
  c.covered = cover_.w > 0 && cover_.h > 0 && bounds.w > 0 && bounds.h > 0 && bounds.x >= cover_.x &&
              bounds.y >= cover_.y && bounds.x + bounds.w <= cover_.x + cover_.w &&
              bounds.y + bounds.h <= cover_.y + cover_.h;
  calls.push_back(std::move(c));
}

void RecordingBackend::fill(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  DrawCall c;
  c.kind = DrawCall::Fill;
  c.x = x, c.y = y, c.w = w, c.h = h, c.rgb = rgb, c.alpha = alpha;
  add(std::move(c), {x, y, w, h});
}

void RecordingBackend::image(const HostImage& img, int x, int y, int anchor) {
  DrawCall c;
  c.kind = DrawCall::Image;
  c.x = x, c.y = y, c.w = img.width, c.h = img.height, c.path = img.path, c.anchor = anchor;
  int left = x, top = y;
  anchorTopLeft(left, top, img.width, img.height, anchor);
  add(std::move(c), {left, top, img.width, img.height});
}

void RecordingBackend::region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y,
                              int anchor, bool) {
  DrawCall c;
  c.kind = DrawCall::Region;
  c.x = x, c.y = y, c.w = w, c.h = h, c.sx = sx, c.sy = sy, c.path = img.path, c.transform = transform;
  c.anchor = anchor;
  const bool quarter = transform == HostTransform::MIRROR_ROT90;
  // MIRROR_ROT90 swaps the sides on screen: a 10 x 20 piece reaches a 20 x 10 box. Only the bounds
  // use this; c.w and c.h keep the untransformed size.
  const int bw = quarter ? h : w, bh = quarter ? w : h;
  int left = x, top = y;
  anchorTopLeft(left, top, bw, bh, anchor);
  add(std::move(c), {left, top, bw, bh});
}

void RecordingBackend::text(std::string_view text, int x, int y, int align, FontRole font,
                            std::optional<FontRole> shadow, std::optional<FontRole> border) {
  DrawCall c;
  c.kind = DrawCall::Text;
  c.x = x, c.y = y, c.text = std::string(text), c.align = align, c.font = font, c.shadow = shadow, c.border = border;
  add(std::move(c), {});  // its width is the font's: never counted as covered
}

void RecordingBackend::clip(const HostRect& r) {
  // Set before add, so the record's own clipRect is already the new clip.
  clip_ = r;
  DrawCall c;
  c.kind = DrawCall::Clip;
  c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h;
  add(std::move(c), {});
}

void RecordingBackend::icon(int iconId, int x, int y, int transform, int anchor) {
  DrawCall c;
  c.kind = DrawCall::Icon;
  c.iconId = iconId, c.x = x, c.y = y, c.transform = transform, c.anchor = anchor;
  add(std::move(c), {});  // its size is the small image's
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
