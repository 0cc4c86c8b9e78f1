// CommandListBackend: recording into reused buffers, and the submission digest.
#include "bench/CommandListBackend.h"

#include <cstring>

// Has to run before the frame's first draw call: push() takes the clip index as clips_.size() - 1,
// so the list needs an entry. The whole-frame rectangle is that entry, index 0, in effect until
// clip() adds another.
void CommandListBackend::beginFrame(int width, int height) {
  // clear() keeps the capacity: after the first frames of a view nothing here allocates.
  commands_.clear();
  clips_.clear();
  text_.clear();
  clips_.push_back({0, 0, width, height});
}

void CommandListBackend::endFrame() {
  // The submission walks every command once, as a renderer turning them into vertices would.
  uint64_t h = 1469598103934665603ull;
  // Each step depends on the value left by the one before, so the digest changes with the order of
  // commands as well as their content; the multiplication wraps modulo 2^64.
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const Command& c : commands_) {
    mix(c.kind);
    // The casts to uint32_t stop a negative x from sign-extending over y: x = -1, y = 2 mixes as
    // 0x00000002FFFFFFFF.
    mix(static_cast<uint32_t>(c.x) | (static_cast<uint64_t>(static_cast<uint32_t>(c.y)) << 32));
    // One XOR is enough, since a command sets at most one of the three: fills the colour, images,
    // regions and icons the texture, texts the length.
    mix(c.texture ^ c.rgb ^ c.textLength);
  }
  digest_ = h;
  ++frames_;
}

// The reference points into commands_ and is good only until the next push, which may reallocate.
// Fields the caller doesn't set keep their defaults.
CommandListBackend::Command& CommandListBackend::push(Command::Kind kind) {
  Command& c = commands_.emplace_back();
  c.kind = kind;
  c.clipIndex = static_cast<uint16_t>(clips_.size() - 1);
  return c;
}

void CommandListBackend::fill(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  Command& c = push(Command::Fill);
  c.x = x, c.y = y, c.w = w, c.h = h, c.rgb = rgb, c.alpha = alpha;
}

void CommandListBackend::image(const HostImage& img, int x, int y, int anchor) {
  Command& c = push(Command::Image);
  c.x = x, c.y = y, c.w = img.width, c.h = img.height, c.anchor = static_cast<int8_t>(anchor);
  c.texture = img.native;
}

void CommandListBackend::region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y,
                                int anchor, bool clipToImage) {
  Command& c = push(Command::Region);
  c.x = x, c.y = y, c.w = w, c.h = h, c.sx = sx, c.sy = sy;
  c.transform = static_cast<int8_t>(transform), c.anchor = static_cast<int8_t>(anchor);
  c.clipToImage = clipToImage, c.texture = img.native;
}

void CommandListBackend::text(std::string_view text, int x, int y, int align, FontRole font,
                              std::optional<FontRole> shadow, std::optional<FontRole> border) {
  Command& c = push(Command::Text);
  c.x = x, c.y = y, c.align = static_cast<int8_t>(align), c.font = font;
  c.shadow = shadow ? static_cast<int8_t>(*shadow) : int8_t{-1};
  c.border = border ? static_cast<int8_t>(*border) : int8_t{-1};
  // The text is copied: a caller's buffer may change before the frame is submitted.
  c.textOffset = static_cast<uint32_t>(text_.size());
  c.textLength = static_cast<uint32_t>(text.size());
  // The offset was read before this insert, so it marks the first new byte: with 5 bytes stored, a
  // 3-byte text gets offset 5 and the buffer grows to 8. No terminator is stored.
  text_.insert(text_.end(), text.begin(), text.end());
}

void CommandListBackend::clip(const HostRect& r) {
  // Added before push(), so the Clip command carries the index of its own rectangle: 1 for the
  // first clip of a frame.
  clips_.push_back(r);
  Command& c = push(Command::Clip);
  c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h;
}

void CommandListBackend::icon(int iconId, int x, int y, int transform, int anchor) {
  Command& c = push(Command::Icon);
  c.x = x, c.y = y, c.transform = static_cast<int8_t>(transform), c.anchor = static_cast<int8_t>(anchor);
  c.texture = static_cast<uintptr_t>(iconId);
}
