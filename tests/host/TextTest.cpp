// Text helpers: UTF-16 counting, Unicode case and white space, replace and split.
#include <gtest/gtest.h>

#include "host/text/HostFormat.h"
#include "host/text/HostText.h"

// Accented Vietnamese letters take several bytes but one unit each, while a character past U+FFFF
// takes four bytes and two units, a surrogate pair.
TEST(HostText, Utf16LengthCountsCodeUnitsNotBytes) {
  struct Case {
    const char* text;
    int units;
  } cases[] = {{"", 0}, {"abc", 3}, {"Phúc lợi", 8}, {"XUẤT HIỆN", 9}, {"\xF0\x9F\x90\x89", 2}, {"a\xF0\x9F\x90\x89z", 4}};
  for (const auto& c : cases) EXPECT_EQ(HostText::utf16Length(c.text), c.units) << c.text;
}

// The count is an upper limit: when the next character does not fit whole, the result is shorter
// than asked for.
TEST(HostText, Utf16PrefixNeverSplitsACodePoint) {
  EXPECT_EQ(HostText::utf16Prefix("Bảng tin", 5), "Bảng ");
  EXPECT_EQ(HostText::utf16Prefix("a\xF0\x9F\x90\x89z", 2), "a");  // the pair would need units 2 and 3
  EXPECT_EQ(HostText::utf16Prefix("a\xF0\x9F\x90\x89z", 3), "a\xF0\x9F\x90\x89");
  EXPECT_EQ(HostText::utf16Prefix("abc", 10), "abc");
  EXPECT_EQ(HostText::utf16Prefix("abc", 0), "");
}

// Letters such as Ấ and Đ lie outside ASCII, so lowering byte by byte would leave them in upper
// case.
TEST(HostText, LowerCaseIsUnicodeAware) {
  EXPECT_EQ(HostText::toLower("XUẤT HIỆN"), "xuất hiện");
  EXPECT_EQ(HostText::toLower("Boss ĐÃ bị TIÊU DIỆT"), "boss đã bị tiêu diệt");
  EXPECT_TRUE(HostText::contains(HostText::toLower("BOSS Xuất Hiện"), "xuất hiện"));
}

// Only the ends are trimmed; the space between the two words stays.
TEST(HostText, TrimRemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(HostText::trim("  \t Rừng tuyết \r\n"), "Rừng tuyết");
  EXPECT_EQ(HostText::trim("\xC2\xA0\xE3\x80\x80" "abc" "\xE2\x80\x83"), "abc");  // NBSP, ideographic, em space
  EXPECT_EQ(HostText::trim("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // a zero-width space is not white space
  EXPECT_EQ(HostText::trim("   "), "");
  EXPECT_EQ(HostText::trim(""), "");
}

TEST(HostText, ReplaceAllAndSplit) {
  EXPECT_EQ(HostText::replaceAll("aXbXc", "X", "|"), "a|b|c");
  EXPECT_EQ(HostText::replaceAll("aaa", "aa", "b"), "ba");  // left to right, no overlap
  // An empty pattern matches nothing, so the text comes back unchanged.
  EXPECT_EQ(HostText::replaceAll("abc", "", "z"), "abc");
  // Empty pieces are kept, at the ends too: four separators give five pieces, "", "a", "", "b" and
  // "".
  auto parts = HostText::split("|a||b|", "|");
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[1], "a");
  EXPECT_EQ(parts[2], "");
  // Even an empty text yields one piece, the empty string.
  EXPECT_EQ(HostText::split("", "|").size(), 1u);
}

TEST(HostText, InvalidUtf8BecomesReplacementCharacter) {
  EXPECT_EQ(HostText::sanitizeUtf8("ok"), "ok");
  EXPECT_EQ(HostText::sanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(HostText::sanitizeUtf8("\xC3"), "\xEF\xBF\xBD");  // cut in the middle of "Ã"
  // A whole three-byte letter is followed by two stray continuation bytes; only the validity of
  // the result is checked, not how many replacements it holds.
  EXPECT_TRUE(HostText::isValidUtf8(HostText::sanitizeUtf8("\xE1\xBA\xA0\x80\x80")));
}

// INT64_MIN is the edge case because its magnitude does not fit in a signed 64-bit integer, so
// simply negating it would overflow.
TEST(HostFormat, MoneyGroupsThreeDigits) {
  struct Case {
    long long n;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-45000, "-45.000"},
               {INT64_MIN, "-9.223.372.036.854.775.808"}};
  for (const auto& c : cases) EXPECT_EQ(HostFormat::money(c.n), c.text);
}

// The rest is dropped, not rounded or shown: 125 s is 2 minutes. A negative age counts as 0
// seconds.
TEST(HostFormat, TimeAgoPicksTheLargestUnit) {
  EXPECT_EQ(HostFormat::timeAgo(5), "5 giây");
  EXPECT_EQ(HostFormat::timeAgo(125), "2 phút");
  EXPECT_EQ(HostFormat::timeAgo(7200), "2 giờ");
  EXPECT_EQ(HostFormat::timeAgo(3 * 86400), "3 ngày");
  EXPECT_EQ(HostFormat::timeAgo(-3), "0 giây");
}
