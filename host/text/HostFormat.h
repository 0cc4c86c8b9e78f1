// Host number and time formatting for captions.
#pragma once

#include <cstdint>
#include <string>

class HostFormat {
public:
  // Decimal with "." between groups of three digits: 1234567 -> "1.234.567".
  static std::string money(int64_t n);
  // Writes money(n) into out, reusing its capacity (no allocation once it is large enough).
  static void moneyInto(std::string& out, int64_t n);
  // Short elapsed-time text: "12 giây", "5 phút", "3 giờ", "2 ngày".
  static std::string timeAgo(int64_t seconds);
};
