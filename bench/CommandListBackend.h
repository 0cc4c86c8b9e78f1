// CommandListBackend: a renderer front end that records each frame's draw commands into buffers it
// reuses from frame to frame, the way a real renderer collects them before submitting to the GPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/draw/RenderBackend.h"

class CommandListBackend final : public RenderBackend {
 public:
  struct Command {
    enum Kind : uint8_t { Fill, Image, Region, Text, Clip, Icon } kind = Fill;
    FontRole font = FontRole::regular;
    int8_t shadow = -1, border = -1;  // font roles, -1 none
    int8_t align = 0, transform = 0, anchor = 0;
    bool clipToImage = false;
    int x = 0, y = 0, w = 0, h = 0;
    int sx = 0, sy = 0;
    uint32_t rgb = 0;
    float alpha = 1.0f;
    uintptr_t texture = 0;    // Image/Region: the image's backend handle; Icon: the icon id
    uint32_t textOffset = 0;  // Text: bytes in text()
    uint32_t textLength = 0;
    uint16_t clipIndex = 0;  // the clip in effect, an index into clips()
  };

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

  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<HostRect>& clips() const { return clips_; }
  std::string_view text(const Command& c) const { return {text_.data() + c.textOffset, c.textLength}; }
  // What the last endFrame submitted: a digest of every command, so the work cannot be optimised away.
  uint64_t submitted() const { return digest_; }
  size_t frames() const { return frames_; }

 private:
  Command& push(Command::Kind kind);

  std::vector<Command> commands_;
  std::vector<HostRect> clips_;
  std::vector<char> text_;  // the frame's text bytes, each Text command points into it
  uint64_t digest_ = 0;
  size_t frames_ = 0;
};
