// Fuzz target: the incremental frame reader fed an arbitrary byte stream in chunks of fuzzed sizes.
// No frame above the cap comes out, the frames re-encode to exactly the bytes consumed, the result
// does not depend on how the stream was cut, and a failed reader stays failed.
// Input: a chunk-size seed byte (high four bits all set: first a frame of the cap minus 4 to plus 4
// bytes, as the next byte says, is fed to a reader of its own), then the stream.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "host/net/HostFrame.h"

namespace {

struct Outcome {
  std::vector<uint8_t> reencoded;
  size_t messages = 0;
  bool failed = false;
  size_t buffered = 0;
};

Outcome run(std::span<const uint8_t> stream, int seed, size_t maxChunk) {
  HostFrameReader reader;
  Outcome o;
  std::vector<HostMessagePtr> out;
  size_t pos = 0;
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
  while (pos < stream.size()) {
    // Chunks of 1 to maxChunk bytes, or the whole rest when the seed is 0.
    size_t n = stream.size() - pos;
    if (seed != 0) {
      state = state * 1103515245u + 12345u;
      n = std::min<size_t>(n, 1 + (state >> 16) % maxChunk);
    }
    const size_t had = out.size();
    bool ok = reader.feed(stream.subspan(pos, n), out);
    FUZZ_CHECK(ok == !reader.failed(), "feed reports the reader's state");
    if (!ok) {
      FUZZ_CHECK(!reader.error().empty(), "a failure says why");
      std::vector<HostMessagePtr> after;
      uint8_t more[8] = {0, 0, 0, 0, 1, 0, 0, 0};
      FUZZ_CHECK(!reader.feed(more, after) && after.empty(), "a failed reader stays failed and yields nothing");
    }
    for (size_t i = had; i < out.size(); ++i) {
      FUZZ_CHECK(out[i]->payload().size() <= HostFrame::kMaxPayload, "no frame above the cap");
      FUZZ_CHECK(out[i]->reader().available() == out[i]->payload().size(), "the reader starts at the payload");
      auto frame = HostFrame::encode(*out[i]);
      o.reencoded.insert(o.reencoded.end(), frame.begin(), frame.end());
    }
    FUZZ_CHECK(reader.buffered() < HostFrame::kHeaderSize + HostFrame::kMaxPayload, "bounded frame in progress");
    if (!ok) {
      o.failed = true;
      break;
    }
    pos += n;
  }
  o.messages = out.size();
  o.buffered = reader.buffered();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzQuiet(), true);
  (void)quiet;
  FuzzInput in(data, size);
  const int seed = in.u8();
  if ((seed & 0xF0) == 0xF0) {
    // A frame a little under, at or over the cap, fed from a fixed filler: fuzz inputs are far smaller.
    const int64_t len = int64_t{HostFrame::kMaxPayload} + (in.u8() % 9) - 4;
    static const std::vector<uint8_t> filler(64 * 1024, 0x5A);
    HostFrameReader reader;
    std::vector<HostMessagePtr> out;
    Bytes head;
    head.s8(104).s32(len);
    bool ok = reader.feed(head.data, out);
    for (int64_t left = len; ok && left > 0;) {
      size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(filler.size())));
      ok = reader.feed(std::span<const uint8_t>(filler).first(n), out);
      left -= static_cast<int64_t>(n);
    }
    if (len > int64_t{HostFrame::kMaxPayload}) {
      FUZZ_CHECK(!ok && out.empty() && reader.buffered() <= HostFrame::kHeaderSize,
                 "a frame above the cap is refused unread");
    } else {
      FUZZ_CHECK(ok && out.size() == 1 && out[0]->payload().size() == static_cast<size_t>(len),
                 "a frame at the cap is read");
      FUZZ_CHECK(reader.buffered() == 0, "and nothing is left over");
    }
  }
  auto stream = in.rest();
  Outcome whole = run(stream, 0, 1);
  Outcome cut = run(stream, seed | 1, 64);
  FUZZ_CHECK(whole.reencoded == cut.reencoded && whole.failed == cut.failed, "the cut of the stream does not matter");
  FUZZ_CHECK(whole.reencoded.size() <= stream.size(), "frames come only from bytes received");
  FUZZ_CHECK(std::equal(whole.reencoded.begin(), whole.reencoded.end(), stream.begin()),
             "the frames are the stream's own bytes, in order");
  if (!whole.failed) {
    FUZZ_CHECK(whole.reencoded.size() + whole.buffered == stream.size(), "every byte is in a frame or buffered");
    FUZZ_CHECK(cut.buffered == whole.buffered, "the same frame in progress");
  }
  // A reset reader reads a valid frame again.
  HostFrameReader reader;
  std::vector<HostMessagePtr> out;
  reader.feed(stream, out);
  reader.reset();
  out.clear();
  std::vector<uint8_t> one;
  HostFrame::encode(int8_t{104}, stream.subspan(0, std::min<size_t>(stream.size(), 16)), one);
  FUZZ_CHECK(reader.feed(one, out) && out.size() == 1 && reader.buffered() == 0, "a reset reader starts afresh");
  return 0;
}
