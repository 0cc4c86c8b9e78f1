// BenchWire: payload bytes of the welfare and news messages, written field by field in the wire
// encoding (big-endian), and the large messages the benchmarks decode and show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Bytes.h"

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
