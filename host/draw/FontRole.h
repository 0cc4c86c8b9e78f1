// Font roles of the host: colour, weight and size are chosen by role, never by the caller.
#pragma once

#include <cstdint>
#include <string_view>

enum class FontRole : uint8_t {
  regular, grey, white, red, yellow, orange, blue,
  boldDark, boldWhite, boldYellow, boldRed, boldGreen, boldGreen2, boldBlue,
  boldLarge,
};
inline constexpr int kFontRoleCount = 15;

constexpr std::string_view fontRoleName(FontRole r) {
  constexpr std::string_view names[kFontRoleCount] = {
      "regular", "grey", "white", "red", "yellow", "orange", "blue",
      "boldDark", "boldWhite", "boldYellow", "boldRed", "boldGreen", "boldGreen2", "boldBlue", "boldLarge"};
  return names[static_cast<int>(r)];
}

// Measures text for a role. The real provider uses the TTF metrics; the test provider a fixed advance.
class FontMetrics {
public:
  virtual ~FontMetrics() = default;
  virtual int widthOf(FontRole role, std::string_view text) = 0;  // px
  virtual int height(FontRole role) = 0;                          // px between two lines
};

// Fixed advance per UTF-16 code unit and fixed line height, so expected positions can be computed by hand.
class TestFontMetrics final : public FontMetrics {
public:
  explicit TestFontMetrics(int advance = 6, int lineHeight = 12) : advance_(advance), height_(lineHeight) {}
  int widthOf(FontRole role, std::string_view text) override;
  int height(FontRole) override { return height_; }
  int advance() const { return advance_; }

private:
  int advance_;
  int height_;
};
