// A message of the game protocol: a signed one-byte command code and a payload, with a reader
// positioned at the first payload byte and a writer that appends to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"

class HostMessage {
 public:
  explicit HostMessage(int8_t cmd) : cmd_(cmd), writer_(data_) {}
  HostMessage(int8_t cmd, std::vector<uint8_t> payload) : cmd_(cmd), data_(std::move(payload)), writer_(data_) {
    reader_.reset(data_);
  }
  // The reader and writer point into the payload, so a message stays where it was made.
  HostMessage(const HostMessage&) = delete;
  HostMessage& operator=(const HostMessage&) = delete;

  int8_t command() const { return cmd_; }
  const std::vector<uint8_t>& payload() const { return data_; }
  HostReader& reader() { return reader_; }
  HostWriter& writer() { return writer_; }
  // Re-reads the payload from its start (after the writer has added to it).
  void rewind() { reader_.reset(data_); }
  // Makes it an empty message of another command that keeps the payload's storage, so a message
  // built again and again (a request sent every few frames) allocates only while its storage grows.
  void reuse(int8_t cmd) {
    cmd_ = cmd;
    data_.clear();
    reader_.reset(data_);
  }

 private:
  int8_t cmd_;
  std::vector<uint8_t> data_;
  HostWriter writer_;
  HostReader reader_;
};

using HostMessagePtr = std::unique_ptr<HostMessage>;
