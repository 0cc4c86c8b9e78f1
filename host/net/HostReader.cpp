// Big-endian message reader.
#include "host/net/HostReader.h"

#include "host/text/HostText.h"

// Decodes big-endian values from a payload that the reader only views, so the bytes must outlive
// it. The typed reads and skip all go through take, which checks the bound, returns a pointer to
// the bytes and moves the position past them. The check comes before the move, so a failed take
// leaves the position where it was.
const uint8_t* HostReader::take(size_t n, const char* what) {
  if (n > available()) {
    throw HostReadError(std::string("read past end: ") + what + " needs " + std::to_string(n) + " bytes at offset " +
                        std::to_string(pos_) + " of " + std::to_string(data_.size()));
  }
  const uint8_t* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

void HostReader::requireRecords(size_t count, size_t minRecordBytes, const char* what) {
  // Dividing avoids the overflow that count * minRecordBytes could have. With 10 bytes left and
  // records of 4, 10 / 4 gives 2, so a count of 3 throws. A zero minimum skips the test and the
  // division by zero.
  if (minRecordBytes != 0 && count > available() / minRecordBytes) {
    throw HostReadError(std::string(what) + ": " + std::to_string(count) + " records of at least " +
                        std::to_string(minRecordBytes) + " bytes announced, " + std::to_string(available()) +
                        " bytes left at offset " + std::to_string(pos_));
  }
}

int8_t HostReader::readByte() { return static_cast<int8_t>(*take(1, "s8")); }
int HostReader::readUnsignedByte() { return *take(1, "u8"); }
bool HostReader::readBoolean() { return *take(1, "bool") != 0; }

int16_t HostReader::readShort() {
  const uint8_t* p = take(2, "s16");
  // Bytes FF FE give 65534, which the cast turns into -2; readUnsignedShort keeps 65534.
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

int HostReader::readUnsignedShort() {
  const uint8_t* p = take(2, "u16");
  return (p[0] << 8) | p[1];
}

int32_t HostReader::readInt() {
  const uint8_t* p = take(4, "s32");
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

int64_t HostReader::readLong() {
  const uint8_t* p = take(8, "s64");
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

std::string HostReader::readUTF() {
  std::string out;
  readUTF(out);
  return out;
}

void HostReader::readUTF(std::string& out) {
  int16_t n = readShort();
  // Tested before the cast to size_t, which would turn -1 into a huge count.
  if (n < 0)
    throw HostReadError("negative text length " + std::to_string(n) + " at offset " + std::to_string(pos_ - 2));
  const uint8_t* p = take(static_cast<size_t>(n), "text");
  std::string_view raw(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  HostText::sanitizeUtf8(raw, out);
}

void HostReader::skip(size_t n) { take(n, "skip"); }
