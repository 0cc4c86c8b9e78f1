// Big-endian writer that appends to a message payload.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class HostWriter {
public:
  explicit HostWriter(std::vector<uint8_t>& out) : out_(&out) {}

  void writeByte(int v) { out_->push_back(static_cast<uint8_t>(v)); }
  void writeBoolean(bool v) { writeByte(v ? 1 : 0); }
  void writeShort(int v) {
    writeByte(v >> 8);
    writeByte(v);
  }
  void writeInt(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int s = 24; s >= 0; s -= 8) out_->push_back(static_cast<uint8_t>(u >> s));
  }
  void writeLong(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int s = 56; s >= 0; s -= 8) out_->push_back(static_cast<uint8_t>(u >> s));
  }
  // Signed 16-bit byte count, then the bytes; a longer text is cut at 32767 bytes.
  void writeUTF(std::string_view s) {
    size_t n = s.size() > 32767 ? 32767 : s.size();
    writeShort(static_cast<int>(n));
    out_->insert(out_->end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void writeBytes(const uint8_t* p, size_t n) { out_->insert(out_->end(), p, p + n); }

private:
  std::vector<uint8_t>* out_;
};
