// HostFileBytes: a whole file read in one go, for decoders that would otherwise read it through many
// small reads and seeks (images, fonts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HostFileBytes {
 public:
  // The bytes of the file at path into out. False (out left empty) when it cannot be opened or read,
  // is not a regular file, or holds more than maxBytes.
  static bool read(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes);
};
