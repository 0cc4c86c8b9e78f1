// Shared pieces of the fuzz targets: the tests' field-by-field byte builder (also used by make_corpus),
// a consumer of fuzz input, the invariant check, and a quiet host on the recording backend.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Bytes.h"

// Fails the run with a message: libFuzzer records the input that broke the invariant.
#define FUZZ_CHECK(cond, what)                                                                       \
  do {                                                                                               \
    if (!(cond)) {                                                                                   \
      std::fprintf(stderr, "invariant broken at %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
      std::abort();                                                                                  \
    }                                                                                                \
  } while (0)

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
