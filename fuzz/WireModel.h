// A second, independent reading of the wire fields, used by the fuzz targets to know how many records
// a payload holds completely, so the decoders' lists can be checked against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class WireModel {
 public:
  explicit WireModel(std::span<const uint8_t> bytes) : b_(bytes) {}

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  // Each read marks the model failed when the bytes are not there; values are then 0.
  bool skip(size_t n) {
    if (!ok_ || b_.size() - pos_ < n) return ok_ = false;
    pos_ += n;
    return true;
  }
  int u8() { return skip(1) ? b_[pos_ - 1] : 0; }
  int s8() { return static_cast<int8_t>(u8()); }
  int s16() {
    if (!skip(2)) return 0;
    return static_cast<int16_t>((b_[pos_ - 2] << 8) | b_[pos_ - 1]);
  }
  int32_t s32() {
    if (!skip(4)) return 0;
    uint32_t v =
        (uint32_t{b_[pos_ - 4]} << 24) | (uint32_t{b_[pos_ - 3]} << 16) | (uint32_t{b_[pos_ - 2]} << 8) | b_[pos_ - 1];
    return static_cast<int32_t>(v);
  }
  // A text: s16 count (negative = error), then the bytes.
  bool str() {
    int n = s16();
    if (!ok_) return false;
    if (n < 0) return ok_ = false;
    return skip(static_cast<size_t>(n));
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  bool ok_ = true;
};
