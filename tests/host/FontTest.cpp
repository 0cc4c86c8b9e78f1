// Font measuring and line splitting with the fixed-advance test metrics (6 px per UTF-16 unit).
#include <gtest/gtest.h>

#include "host/draw/HostFont.h"

using Lines = std::vector<std::string>;

TEST(HostFont, WidthCountsUtf16Units) {
  EXPECT_EQ(HostFont::white.widthOf("Bảng tin"), 48);
  EXPECT_EQ(HostFont::white.widthOf(""), 0);
  EXPECT_EQ(HostFont::boldLarge.height(), 12);
}

TEST(HostFont, SplitToLines) {
  struct Case {
    const char* text;
    int width;
    Lines lines;
  } cases[] = {
      {"", 100, {""}},
      {"\n", 100, {""}},                           // a final line feed adds no empty line
      {"ab\ncd", 100, {"ab", "cd"}},
      {"ab\n\ncd", 100, {"ab", "", "cd"}},
      {"abc def ghi", 42, {"abc def", "ghi"}},     // 7 units = 42 px fit exactly
      {"abc def ghi", 41, {"abc", "def", "ghi"}},
      {"abcdefghij", 24, {"abcd", "efgh", "ij"}},  // a word wider than the line is cut
      {"Hiện chưa có tin tức nào.", 60, {"Hiện chưa", "có tin tức", "nào."}},
      {"x", 1, {"x"}},                             // not even one unit fits: still progresses
  };
  for (const auto& c : cases) EXPECT_EQ(HostFont::white.splitToLines(c.text, c.width), c.lines) << c.text;
}

TEST(HostFont, SplitIntoAReusedVectorDropsStaleLines) {
  Lines out;
  HostFont::white.splitToLines("a b c d", 6, out);
  EXPECT_EQ(out.size(), 4u);
  HostFont::white.splitToLines("z", 6, out);
  EXPECT_EQ(out, Lines{"z"});
}
