// Big-endian reader over a message payload. Every read checks its bound and throws HostReadError;
// callers never test sentinel values.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class HostReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostReader {
 public:
  HostReader() = default;
  explicit HostReader(std::span<const uint8_t> bytes) : data_(bytes) {}

  int8_t readByte();
  int readUnsignedByte();
  int16_t readShort();
  int readUnsignedShort();
  int32_t readInt();
  int64_t readLong();
  bool readBoolean();
  // Signed 16-bit byte count, then that many bytes of UTF-8. A negative count is an error; invalid
  // UTF-8 comes back with U+FFFD in place of each bad sequence.
  std::string readUTF();
  // The same into out, which keeps its buffer.
  void readUTF(std::string& out);
  // Skips n bytes (throws when fewer are left).
  void skip(size_t n);
  // Before a loop over count records of at least minRecordBytes each: throws when the bytes left
  // cannot hold them, so that a forged count costs nothing (no loop, no reserve).
  void requireRecords(size_t count, size_t minRecordBytes, const char* what);

  size_t available() const { return data_.size() - pos_; }
  size_t position() const { return pos_; }
  size_t size() const { return data_.size(); }
  void reset(std::span<const uint8_t> bytes) { data_ = bytes, pos_ = 0; }

 private:
  const uint8_t* take(size_t n, const char* what);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};
