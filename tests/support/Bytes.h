// Bytes: message payloads for tests, fuzz seeds and benchmarks, one field per call, written by the
// host's own HostWriter so that a fixture encodes exactly as the client does. Header-only, so the
// fuzzers and the benchmarks use it without linking the tests' support.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/net/HostWriter.h"

class Bytes {
 public:
  // Some room from the start: GCC 12 at -O3 reports the first insert into an empty vector as an
  // overflow (-Wstringop-overflow, a false positive).
  Bytes() { data.reserve(64); }

  Bytes& s8(int v) { return u8(v); }
  Bytes& u8(int v) {
    HostWriter(data).writeByte(v);
    return *this;
  }
  Bytes& s16(int v) {
    HostWriter(data).writeShort(v);
    return *this;
  }
  // Takes any value whose low 32 bits are the field, so an unsigned length past INT32_MAX fits too.
  Bytes& s32(int64_t v) {
    HostWriter(data).writeInt(static_cast<int32_t>(static_cast<uint32_t>(v)));
    return *this;
  }
  Bytes& s64(int64_t v) {
    HostWriter(data).writeLong(v);
    return *this;
  }
  // s16 byte count, then the UTF-8 bytes; a text past 32767 bytes is cut as the client cuts it.
  Bytes& str(std::string_view s) {
    HostWriter(data).writeUTF(s);
    return *this;
  }
  // Bytes as they stand, without a count.
  Bytes& raw(uint8_t b) { return u8(b); }
  Bytes& raw(std::string_view s) {
    HostWriter(data).writeBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return *this;
  }
  Bytes& zeros(size_t n) {
    data.insert(data.end(), n, 0);
    return *this;
  }
  Bytes& append(const Bytes& o) {
    HostWriter(data).writeBytes(o.data.data(), o.data.size());
    return *this;
  }
  // A selector byte, the payload's length as a u16, then the payload: the records of the fuzzers
  // that take several messages from one input.
  Bytes& record(int selector, const Bytes& payload) {
    u8(selector).s16(static_cast<int>(payload.data.size()));
    return append(payload);
  }
  friend Bytes operator+(Bytes a, const Bytes& b) { return a.append(b), a; }

  size_t size() const { return data.size(); }

  std::vector<uint8_t> data;
};
