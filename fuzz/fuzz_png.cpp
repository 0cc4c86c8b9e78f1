// Fuzz target: a PNG file through HostPng's decoder. Either it is refused, with a reason and nothing
// left, or the image is whole: within the bounds, and as many bytes as its sides and kind say.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/draw/HostPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostPng::Image img;
  std::string error;
  if (!HostPng::decode(data, size, img, error)) {
    if (error.empty() || !img.pixels.empty() || img.width || img.height) std::abort();
    return 0;
  }
  if (img.width <= 0 || img.height <= 0 || static_cast<uint32_t>(img.width) > HostPng::kMaxSide ||
      static_cast<uint32_t>(img.height) > HostPng::kMaxSide ||
      uint64_t(img.width) * uint64_t(img.height) > HostPng::kMaxPixels)
    std::abort();
  if (img.pixels.size() != size_t(img.width) * size_t(img.height) * (img.alpha ? 4 : 3)) std::abort();
  return 0;
}
