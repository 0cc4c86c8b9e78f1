// The CRC-32 of saved files, computed by zlib.
#include "host/util/HostCrc32.h"

#include <zlib.h>

uint32_t HostCrc32::update(uint32_t crc, std::string_view bytes) {
  // crc32_z takes a size_t length, so a body of any size is one call.
  return static_cast<uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}
