// HostFont: measuring, drawing and word wrapping by role.
#include "host/draw/HostFont.h"

#include "host/draw/HostGraphics.h"
#include "host/text/HostText.h"

namespace {

TestFontMetrics gTestMetrics;
FontMetrics* gMetrics = &gTestMetrics;

// Appends the pieces of one paragraph (no "\n" in it) to out, starting at line index n; returns the new n.
size_t wrapParagraph(const HostFont& font, std::string_view para, int maxWidth, std::vector<std::string>& out,
                     size_t n) {
  auto emit = [&](std::string_view piece) {
    if (n < out.size()) out[n].assign(piece);
    else out.emplace_back(piece);
    ++n;
  };
  if (para.empty() || font.widthOf(para) <= maxWidth) {
    emit(para);
    return n;
  }
  const size_t first = n;
  // Greedy: keep adding words (with the spaces before them) while the line fits.
  size_t lineStart = 0;   // byte offset of the current line in para
  size_t lineEnd = 0;     // end of the last word that fits
  size_t i = 0;
  while (i < para.size()) {
    size_t wordStart = i;
    while (wordStart < para.size() && para[wordStart] == ' ') ++wordStart;
    size_t wordEnd = para.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = para.size();
    std::string_view candidate = para.substr(lineStart, wordEnd - lineStart);
    if (font.widthOf(candidate) <= maxWidth) {
      lineEnd = wordEnd;
      i = wordEnd;
      continue;
    }
    if (lineEnd > lineStart) {
      // The word goes to the next line; the blanks between are dropped.
      emit(para.substr(lineStart, lineEnd - lineStart));
      lineStart = wordStart;
      lineEnd = wordStart;
      i = wordStart;
      continue;
    }
    // A single word wider than the line: cut it between code points.
    size_t cut = wordStart;
    size_t pos = wordStart;
    while (pos < wordEnd) {
      int len = 0;
      HostText::decodeAt(para, pos, len);
      if (font.widthOf(para.substr(lineStart, pos + static_cast<size_t>(len) - lineStart)) > maxWidth) break;
      pos += static_cast<size_t>(len);
      cut = pos;
    }
    if (cut == lineStart) {
      // Not even one code point fits: take one anyway so wrapping always progresses.
      int len = 0;
      HostText::decodeAt(para, lineStart, len);
      cut = lineStart + static_cast<size_t>(len);
    }
    emit(para.substr(lineStart, cut - lineStart));
    lineStart = cut;
    lineEnd = cut;
    i = cut;
  }
  if (lineEnd > lineStart || n == first) emit(para.substr(lineStart, lineEnd - lineStart));
  return n;
}

}  // namespace

int TestFontMetrics::widthOf(FontRole, std::string_view text) { return advance_ * HostText::utf16Length(text); }

void HostFont::useMetrics(FontMetrics* m) { gMetrics = m ? m : &gTestMetrics; }
FontMetrics& HostFont::metrics() { return *gMetrics; }

const HostFont& HostFont::of(FontRole r) {
  static constexpr const HostFont* all[kFontRoleCount] = {
      &regular,  &grey,      &white,      &red,       &yellow,    &orange,     &blue,    &boldDark,
      &boldWhite, &boldYellow, &boldRed, &boldGreen, &boldGreen2, &boldBlue, &boldLarge};
  return *all[static_cast<int>(r)];
}

void HostFont::drawString(HostGraphics& g, std::string_view text, int x, int y, int align) const {
  g.drawText(text, x, y, align, role, std::nullopt, std::nullopt);
}

void HostFont::drawString(HostGraphics& g, std::string_view text, int x, int y, int align,
                          const HostFont& shadowFont) const {
  g.drawText(text, x, y, align, role, shadowFont.role, std::nullopt);
}

void HostFont::drawStringBorder(HostGraphics& g, std::string_view text, int x, int y, int align,
                                const HostFont& borderFont) const {
  g.drawText(text, x, y, align, role, std::nullopt, borderFont.role);
}

int HostFont::widthOf(std::string_view text) const { return gMetrics->widthOf(role, text); }
int HostFont::height() const { return gMetrics->height(role); }

std::vector<std::string> HostFont::splitToLines(std::string_view text, int maxWidth) const {
  std::vector<std::string> out;
  splitToLines(text, maxWidth, out);
  return out;
}

void HostFont::splitToLines(std::string_view text, int maxWidth, std::vector<std::string>& out) const {
  size_t n = 0;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    n = wrapParagraph(*this, para, maxWidth, out, n);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    if (start == text.size()) break;  // a final line feed adds no empty line
  }
  out.resize(n);
}
