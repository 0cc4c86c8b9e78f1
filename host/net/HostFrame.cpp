// Frame encoding and the incremental frame reader.
#include "host/net/HostFrame.h"

#include <algorithm>

// Turns messages into frames and socket bytes back into messages. The reader keeps its place
// between calls in headerHave_ and payload_: it gathers the header first, then the payload, and
// hands over the message once need_ bytes are there, so one chunk may finish several frames or
// none.
bool HostFrame::encode(int8_t cmd, std::span<const uint8_t> payload, std::vector<uint8_t>& out) {
  if (payload.size() > kMaxPayload) return false;
  const auto n = static_cast<uint32_t>(payload.size());
  out.reserve(out.size() + kHeaderSize + payload.size());
  out.push_back(static_cast<uint8_t>(cmd));
  // Most significant byte first: a length of 300 goes out as 0, 0, 1, 44.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
  out.insert(out.end(), payload.begin(), payload.end());
  return true;
}

std::vector<uint8_t> HostFrame::encode(const HostMessage& msg) {
  std::vector<uint8_t> out;
  encode(msg.command(), msg.payload(), out);
  return out;
}

void HostFrameReader::reset() {
  headerHave_ = 0;
  need_ = 0;
  payload_.clear();
  payload_.shrink_to_fit();
  error_.clear();
}

bool HostFrameReader::feed(std::span<const uint8_t> bytes, std::vector<HostMessagePtr>& out) {
  // After a failure headerHave_ is still full, so without this test the refused payload would be
  // read like an ordinary one.
  if (failed()) return false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (headerHave_ < HostFrame::kHeaderSize) {
      size_t n = std::min(HostFrame::kHeaderSize - headerHave_, bytes.size() - pos);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), n, header_.begin() + headerHave_);
      headerHave_ += n;
      pos += n;
      if (headerHave_ < HostFrame::kHeaderSize) break;
      need_ = (uint32_t{header_[1]} << 24) | (uint32_t{header_[2]} << 16) | (uint32_t{header_[3]} << 8) | header_[4];
      // The length is checked before anything is sized from it.
      if (need_ > HostFrame::kMaxPayload) {
        error_ = "frame of command " + std::to_string(static_cast<int8_t>(header_[0])) + " announces " +
                 std::to_string(need_) + " bytes, more than the limit of " + std::to_string(HostFrame::kMaxPayload);
        return false;
      }
      payload_.clear();
      // Grown as bytes arrive: a peer announcing a large frame and sending nothing costs little.
      payload_.reserve(std::min<size_t>(need_, 64 * 1024));
    }
    // Also reached with no bytes left after the header: n is then 0, and a frame with an empty
    // payload completes at once instead of waiting for the next chunk.
    size_t n = std::min(static_cast<size_t>(need_) - payload_.size(), bytes.size() - pos);
    payload_.insert(payload_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (payload_.size() == need_) {
      out.push_back(std::make_unique<HostMessage>(static_cast<int8_t>(header_[0]), std::move(payload_)));
      // Replaces whatever the move left behind, since buffered() adds payload_.size() and must be
      // 0 between frames.
      payload_ = {};
      headerHave_ = 0;
      need_ = 0;
    }
  }
  return true;
}
