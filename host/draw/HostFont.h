// HostFont: a font by role, with measuring and line splitting over the installed metrics provider.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/draw/FontRole.h"

class HostGraphics;

class HostFont {
public:
  constexpr explicit HostFont(FontRole r) : role(r) {}

  // align: 0 left, 1 right, 2 centre.
  void drawString(HostGraphics& g, std::string_view text, int x, int y, int align) const;
  // The shadow font's copy is drawn 1 px lower, under the text.
  void drawString(HostGraphics& g, std::string_view text, int x, int y, int align, const HostFont& shadowFont) const;
  void drawStringBorder(HostGraphics& g, std::string_view text, int x, int y, int align,
                        const HostFont& borderFont) const;
  int widthOf(std::string_view text) const;
  int height() const;
  // Word-wraps to maxWidth px: "\n" breaks a line, a word wider than maxWidth is cut between code points,
  // empty text gives one empty line, and a final "\n" adds no empty line.
  std::vector<std::string> splitToLines(std::string_view text, int maxWidth) const;
  // The same into a caller's vector, reusing its strings.
  void splitToLines(std::string_view text, int maxWidth, std::vector<std::string>& out) const;

  bool operator==(const HostFont& o) const { return role == o.role; }

  FontRole role;

  static const HostFont regular, grey, white, red, yellow, orange, blue;
  static const HostFont boldDark, boldWhite, boldYellow, boldRed, boldGreen, boldGreen2, boldBlue, boldLarge;
  static const HostFont& of(FontRole r);

  // Installs the metrics provider (not owned); nullptr restores the built-in test metrics.
  static void useMetrics(FontMetrics* metrics);
  static FontMetrics& metrics();
};

inline constexpr HostFont HostFont::regular{FontRole::regular};
inline constexpr HostFont HostFont::grey{FontRole::grey};
inline constexpr HostFont HostFont::white{FontRole::white};
inline constexpr HostFont HostFont::red{FontRole::red};
inline constexpr HostFont HostFont::yellow{FontRole::yellow};
inline constexpr HostFont HostFont::orange{FontRole::orange};
inline constexpr HostFont HostFont::blue{FontRole::blue};
inline constexpr HostFont HostFont::boldDark{FontRole::boldDark};
inline constexpr HostFont HostFont::boldWhite{FontRole::boldWhite};
inline constexpr HostFont HostFont::boldYellow{FontRole::boldYellow};
inline constexpr HostFont HostFont::boldRed{FontRole::boldRed};
inline constexpr HostFont HostFont::boldGreen{FontRole::boldGreen};
inline constexpr HostFont HostFont::boldGreen2{FontRole::boldGreen2};
inline constexpr HostFont HostFont::boldBlue{FontRole::boldBlue};
inline constexpr HostFont HostFont::boldLarge{FontRole::boldLarge};
