// HostMappedFile: a file mapped read-only into memory, for readers that jump about in a large file
// (a font's glyphs): only the pages read are brought in, and nothing is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class HostMappedFile {
 public:
  HostMappedFile() = default;
  ~HostMappedFile() { close(); }
  HostMappedFile(const HostMappedFile&) = delete;
  HostMappedFile& operator=(const HostMappedFile&) = delete;

  // Maps the file at path, after unmapping what was mapped. False (nothing mapped) when it cannot be
  // opened or mapped, is not a regular file, is empty or holds more than maxBytes.
  bool open(const std::string& path, size_t maxBytes);
  void close();

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool isOpen() const { return data_ != nullptr; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
