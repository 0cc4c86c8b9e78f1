// HostFrame: the message framing on the game connection (command code, big-endian payload length,
// payload), with the encoder and the incremental reader that both the client and the server use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/net/HostMessage.h"

namespace HostFrame {
constexpr size_t kHeaderSize = 5;           // s8 command, u32 payload length
constexpr uint32_t kMaxPayload = 1u << 20;  // bytes; a longer frame is refused unread

// Appends one frame to out. False (nothing appended) when the payload is longer than kMaxPayload.
bool encode(int8_t cmd, std::span<const uint8_t> payload, std::vector<uint8_t>& out);
std::vector<uint8_t> encode(const HostMessage& msg);
}  // namespace HostFrame

// Incremental frame reader: feed it whatever the socket delivered, in chunks of any size, and take
// the complete messages. After a framing error it stays failed: the stream cannot be resynchronised,
// so the owner closes the connection.
class HostFrameReader {
 public:
  // Consumes bytes and appends every message completed by them to out. Returns false on a framing
  // error (error() tells which); messages completed before the error are still appended.
  bool feed(std::span<const uint8_t> bytes, std::vector<HostMessagePtr>& out);

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes of the frame in progress held so far (header included); 0 between frames.
  size_t buffered() const { return headerHave_ + payload_.size(); }
  // Forgets the frame in progress and any error (a fresh connection).
  void reset();

 private:
  std::array<uint8_t, HostFrame::kHeaderSize> header_{};
  size_t headerHave_ = 0;
  uint32_t need_ = 0;  // payload bytes of the current frame, valid once the header is complete
  std::vector<uint8_t> payload_;
  std::string error_;
};
