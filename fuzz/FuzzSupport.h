// Shared pieces of the fuzz targets: the field-by-field byte builder (also used by make_corpus), a
// consumer of fuzz input, the invariant check, and a quiet host on the recording backend.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Fails the run with a message: libFuzzer records the input that broke the invariant.
#define FUZZ_CHECK(cond, what)                                                                       \
  do {                                                                                               \
    if (!(cond)) {                                                                                   \
      std::fprintf(stderr, "invariant broken at %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
      std::abort();                                                                                  \
    }                                                                                                \
  } while (0)

// Big-endian fields in wire order: s8, u8, s16, s32 and str (s16 byte count, then UTF-8).
struct Bytes {
  std::vector<uint8_t> data;

  Bytes& u8(int v) {
    data.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& s8(int v) { return u8(v); }
  Bytes& s16(int v) {
    auto u = static_cast<uint16_t>(v);
    return u8(u >> 8).u8(u & 0xFF);
  }
  Bytes& s32(int64_t v) {
    auto u = static_cast<uint32_t>(v);
    return u8(static_cast<int>(u >> 24))
        .u8(static_cast<int>((u >> 16) & 0xFF))
        .u8(static_cast<int>((u >> 8) & 0xFF))
        .u8(static_cast<int>(u & 0xFF));
  }
  Bytes& s64(int64_t v) { return s32(v >> 32).s32(v & 0xFFFFFFFF); }
  Bytes& str(std::string_view s) {
    s16(static_cast<int>(s.size()));
    return raw(s);
  }
  Bytes& raw(std::string_view s) {
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& append(const Bytes& b) {
    data.insert(data.end(), b.data.begin(), b.data.end());
    return *this;
  }
  // A record of the multi-message targets: selector byte, u16 length, payload.
  Bytes& record(int selector, const Bytes& payload) {
    u8(selector).s16(static_cast<int>(payload.data.size()));
    return append(payload);
  }
};

// Takes fields from the front of a fuzz input; past the end every read gives 0 or nothing.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : bytes_(data, size) {}
  bool empty() const { return pos_ >= bytes_.size(); }
  size_t left() const { return bytes_.size() - pos_; }
  int u8() { return empty() ? 0 : bytes_[pos_++]; }
  int u16() {
    int hi = u8();
    return (hi << 8) | u8();
  }
  std::span<const uint8_t> take(size_t n) {
    n = std::min(n, left());
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  std::span<const uint8_t> rest() { return take(left()); }
  std::string_view text(std::span<const uint8_t> s) const {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Turns logging off: a fuzz run decodes millions of bad inputs on purpose.
void fuzzQuiet();

// A 640 x 360 desktop host on the game screen with a virtual clock, the hub's and the screens' images,
// the item data, a recording renderer, a connection that keeps what was sent, and a side panel.
class FuzzHost {
 public:
  static FuzzHost& get();  // made on first use, kept for the process
  void frame();            // one frame through HostCanvas::frame, then 16 ms of virtual time
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void advance(int64_t ms);  // virtual time
  // Drops what the last input left behind: sent messages, dialog, pointer state, back on the game screen.
  void reset();

  struct Impl;
  std::unique_ptr<Impl> impl;

 private:
  FuzzHost();
};

class HostPanel;

// The test connection's sent messages (command codes) since the last reset.
std::vector<int8_t> fuzzSentCommands();
// The host's side panel.
HostPanel& fuzzPanel();
