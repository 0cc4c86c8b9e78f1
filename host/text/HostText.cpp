// Text helpers over utf8proc.
#include "host/text/HostText.h"

#include <utf8proc.h>

namespace HostText {

namespace {

// Measures, cuts, changes and checks UTF-8 text. Lengths, lower case and trimming step through it
// with decodeAt, which reads an invalid byte as U+FFFD of length 1, so their loops advance and end
// on broken input too. Searching, replacing and splitting compare plain bytes. isValidUtf8 and
// sanitizeUtf8 call utf8proc directly, because decodeAt's result cannot tell an invalid byte from
// a real U+FFFD.
const utf8proc_uint8_t* bytes(std::string_view s) { return reinterpret_cast<const utf8proc_uint8_t*>(s.data()); }

void appendCodePoint(std::string& out, utf8proc_int32_t cp) {
  utf8proc_uint8_t buf[4];
  utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

}  // namespace

char32_t decodeAt(std::string_view s, size_t i, int& len) {
  utf8proc_int32_t cp = 0;
  utf8proc_ssize_t n = utf8proc_iterate(bytes(s) + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  if (n <= 0) {
    len = 1;
    return U'\uFFFD';
  }
  len = static_cast<int>(n);
  return static_cast<char32_t>(cp);
}

int utf16Length(std::string_view s) {
  int units = 0;
  for (size_t i = 0; i < s.size();) {
    int len = 0;
    char32_t cp = decodeAt(s, i, len);
    // Code points above U+FFFF take a surrogate pair: "a" followed by U+1F600 counts 1 + 2 = 3.
    units += cp > 0xFFFF ? 2 : 1;
    i += static_cast<size_t>(len);
  }
  return units;
}

std::string utf16Prefix(std::string_view s, int n) {
  int units = 0;
  size_t i = 0;
  while (i < s.size()) {
    int len = 0;
    char32_t cp = decodeAt(s, i, len);
    int w = cp > 0xFFFF ? 2 : 1;
    // With n = 2, "a" and then U+1F600 would need 3 units, so just "a" is kept. An n of 0 or less
    // gives an empty text.
    if (units + w > n) break;
    units += w;
    i += static_cast<size_t>(len);
  }
  return std::string(s.substr(0, i));
}

std::string toLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int len = 0;
    char32_t cp = decodeAt(s, i, len);
    // The lower case of a code point may take a different number of bytes, so the reserved size is
    // only an estimate.
    appendCodePoint(out, utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
    i += static_cast<size_t>(len);
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  // The White_Space property: what the managed runtimes' Trim removes.
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string trim(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    int len = 0;
    char32_t cp = decodeAt(s, start, len);
    if (!isWhiteSpace(cp)) break;
    start += static_cast<size_t>(len);
  }
  // end moves only past a code point that is not white space, so inner spaces stay: " a b " has
  // start 1 and end 4. Blank text leaves end at start and gives "".
  size_t end = start;
  for (size_t i = start; i < s.size();) {
    int len = 0;
    char32_t cp = decodeAt(s, i, len);
    i += static_cast<size_t>(len);
    if (!isWhiteSpace(cp)) end = i;
  }
  return std::string(s.substr(start, end - start));
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
// substr stops at the end of s, so a prefix longer than s compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would be found at pos again and again, and the loop would not end.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // Continues behind the match and never searches the inserted text: "aaa" with "aa" replaced by
    // "a" gives "aa".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> parts;
  if (sep.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(sep, pos);
    if (hit == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
  // The rest is added even when empty: "a," split at "," gives "a" and "".
  parts.emplace_back(s.substr(pos));
  return parts;
}

bool isValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes(s) + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    if (n <= 0) return false;
    i += static_cast<size_t>(n);
  }
  return true;
}

std::string sanitizeUtf8(std::string_view s) {
  std::string out;
  sanitizeUtf8(s, out);
  return out;
}

void sanitizeUtf8(std::string_view s, std::string& out) {
  if (isValidUtf8(s)) {
    out.assign(s);
    return;
  }
  // s must not view out's own buffer here, as it is still read while out is rewritten.
  out.clear();
  // An invalid byte grows to the three bytes of U+FFFD, so the extra 8 cover four of them before
  // the buffer must grow.
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes(s) + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    if (n <= 0) {
      appendCodePoint(out, 0xFFFD);
      i += 1;
    } else {
      out.append(s.substr(i, static_cast<size_t>(n)));
      i += static_cast<size_t>(n);
    }
  }
}

}  // namespace HostText
