// Host image handles: a logical size, the logical path it was loaded by, and the backend's handle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/draw/HostRect.h"

struct HostImage {
  int width = 0;           // logical px
  int height = 0;          // logical px
  std::string path;        // logical resource path, "" for images made at run time
  uintptr_t native = 0;    // backend handle (a texture); 0 for test images
  HostRect opaque;         // logical px of it wholly of opaque pixels, as large as the loader found; empty: none
};

// Image anchors (bit sets) and transforms of the host's drawing.
namespace HostAnchor {
constexpr int HCENTER = 1, VCENTER = 2, LEFT = 4, RIGHT = 8, TOP = 16, BOTTOM = 32;
constexpr int TOP_LEFT = 0, CENTER = HCENTER | VCENTER;
}  // namespace HostAnchor

namespace HostTransform {
constexpr int NONE = 0, MIRROR = 2, MIRROR_ROT90 = 7;
}  // namespace HostTransform

// Loads images for HostCanvas.loadImage. A real loader resolves the logical path into the resource
// folder of the zoom level; the test loader serves sizes that a test chooses.
class HostImageLoader {
public:
  virtual ~HostImageLoader() = default;
  // Fills out (size, native handle) and returns true, or returns false for a missing image.
  virtual bool load(std::string_view path, HostImage& out) = 0;
};
