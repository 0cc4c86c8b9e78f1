// BenchWire: payload bytes of the welfare and news messages, written field by field in the wire
// encoding (big-endian), and the large messages the benchmarks decode and show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Bytes {
 public:
  Bytes& s8(int v) { return raw(static_cast<uint8_t>(v)); }
  Bytes& u8(int v) { return raw(static_cast<uint8_t>(v)); }
  Bytes& s16(int v) { return raw(static_cast<uint8_t>(v >> 8)).raw(static_cast<uint8_t>(v)); }
  Bytes& s32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int s = 24; s >= 0; s -= 8) raw(static_cast<uint8_t>(u >> s));
    return *this;
  }
  Bytes& str(std::string_view s) {
    s16(static_cast<int>(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(uint8_t b) {
    data.push_back(b);
    return *this;
  }
  Bytes& append(const Bytes& o) {
    data.insert(data.end(), o.data.begin(), o.data.end());
    return *this;
  }
  size_t size() const { return data.size(); }
  std::vector<uint8_t> data;
};

namespace BenchWire {

// Item templates 1..3 and option templates 0 and 1 that the generated rewards use.
void installItemData();

struct WelfareShape {
  int tabs = 5;
  int milestones = 10;  // per tab
  int items = 3;        // per milestone
  int options = 0;      // per item
};
// Every milestone is free and not yet received, so each row shows its progress text and a button.
Bytes welfare(const WelfareShape& shape);

// An article text of `lines` lines of 12 bytes each (line feed included), none of which wraps on the news board.
std::string articleText(int lines);
struct Article {
  std::string title, info;
};
Bytes news(const std::vector<Article>& articles);

}  // namespace BenchWire
