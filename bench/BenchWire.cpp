// BenchWire: the record layout of the welfare and news messages, and the generated content.
#include "bench/BenchWire.h"

#include <cstdio>

#include "host/game/HostItem.h"
#include "tests/support/ContentNames.h"

namespace BenchWire {

void installItemData() {
  HostItemTemplates::clear();
  HostItemTemplates::add({1, ContentNames::kItems[0], 101, "Thanh kiếm bền, rèn từ sắt núi, chém được cả đá tảng.", 0});
  HostItemTemplates::add({2, ContentNames::kItems[1], 102, "Hồi phục toàn bộ năng lượng phép.", 0});
  HostItemTemplates::add({3, ContentNames::kItems[2], 103, "Đưa cả đội về thành chính.", 0});
  HostItemTemplates::addOption({0, "Tấn công +#"});
  HostItemTemplates::addOption({1, "$Chí mạng +#%"});
}

Bytes welfare(const WelfareShape& shape) {
  Bytes b;
  b.s8(0).u8(shape.tabs);
  char name[40];
  for (int t = 0; t < shape.tabs; ++t) {
    const int idTab = t + 2;  // not 1: the exact-count rule stays out of the way
    std::snprintf(name, sizeof name, "Mốc %d", t + 1);
    b.str(name).s32(0).s32(idTab).str("Nạp tích lũy nhận quà").s32(0).str("Tích lũy: 1.250.000");
    b.u8(shape.milestones);
    for (int m = 0; m < shape.milestones; ++m) {
      std::snprintf(name, sizeof name, "Nạp %d Coin", (m + 1) * 1000);
      b.s32(0).s32(idTab).s32(idTab).s32(m).str(name).s32((m + 1) * 1000).s8(0).s32(m * 900);
      b.s32(shape.items);
      for (int k = 0; k < shape.items; ++k) {
        b.s16(1 + k % 3).s32(5 + k * 250).str("").str("").u8(shape.options);
        for (int o = 0; o < shape.options; ++o) b.u8(o % 2).s32(10 + o);
      }
    }
  }
  return b;
}

std::string articleText(int lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 12);
  char line[16];
  for (int i = 0; i < lines; ++i) {
    // "Dòng " is 6 bytes and the number 5: with its line feed a line is 12 bytes, so 2,730 lines are
    // the most that one text of a signed 16-bit length holds.
    std::snprintf(line, sizeof line, "Dòng %05d", i % 100000);
    text += line;
    if (i + 1 < lines) text += '\n';
  }
  return text;
}

Bytes news(const std::vector<Article>& articles) {
  Bytes b;
  b.s8(0).u8(static_cast<int>(articles.size()));
  int id = 1;
  for (const Article& a : articles) b.s32(id++).str(a.title).str(a.info);
  return b;
}

}  // namespace BenchWire
