// HostCrc32: the CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320) that saved files carry to tell a
// whole file from a torn or garbled one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace HostCrc32 {

namespace detail {
constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
inline constexpr std::array<uint32_t, 256> kTable = makeTable();
}  // namespace detail

// Continues a running CRC (start with 0) over more bytes.
constexpr uint32_t update(uint32_t crc, std::string_view bytes) {
  uint32_t c = ~crc;
  for (char ch : bytes) c = detail::kTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return ~c;
}

constexpr uint32_t of(std::string_view bytes) { return update(0, bytes); }

static_assert(of("123456789") == 0xCBF43926u, "the standard check value of CRC-32");

}  // namespace HostCrc32
