// Host number and time formatting.
#include "host/text/HostFormat.h"

// Turns amounts and elapsed seconds into caption text. moneyInto collects the digits lowest first,
// then writes them in reverse with the dots; money wraps it.
void HostFormat::moneyInto(std::string& out, int64_t n) {
  out.clear();
  char digits[24];
  int count = 0;
  bool negative = n < 0;
  // Work on the unsigned magnitude so the smallest int64 does not overflow.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) out.push_back('-');
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    // i digits are still to come, so 1234567 gets its dots at i = 6 and i = 3.
    if (i > 0 && i % 3 == 0) out.push_back('.');
  }
}

std::string HostFormat::money(int64_t n) {
  std::string s;
  moneyInto(s, n);
  return s;
}

std::string HostFormat::timeAgo(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Units round down: 7199 seconds give "1 giờ".
  if (seconds < 60) return std::to_string(seconds) + " giây";
  if (seconds < 3600) return std::to_string(seconds / 60) + " phút";
  if (seconds < 86400) return std::to_string(seconds / 3600) + " giờ";
  return std::to_string(seconds / 86400) + " ngày";
}
