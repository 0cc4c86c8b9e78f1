// HostCrc32: the CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320, zlib's crc32) that saved files
// carry to tell a whole file from a torn or garbled one.
#pragma once

#include <cstdint>
#include <string_view>

namespace HostCrc32 {

// Continues a running CRC (start with 0) over more bytes.
uint32_t update(uint32_t crc, std::string_view bytes);

inline uint32_t of(std::string_view bytes) { return update(0, bytes); }

}  // namespace HostCrc32
