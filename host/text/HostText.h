// Text helpers for UTF-8 std::string: lengths and positions in UTF-16 code units, Unicode case and
// white space through utf8proc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace HostText {

// Number of UTF-16 code units the text takes (a code point above U+FFFF counts 2).
int utf16Length(std::string_view s);
// The longest prefix of at most n UTF-16 code units that does not split a code point.
std::string utf16Prefix(std::string_view s, int n);
// Unicode lower case of every code point.
std::string toLower(std::string_view s);
// Removes leading and trailing Unicode white space (the set of the managed runtimes' Trim).
std::string trim(std::string_view s);
bool isWhiteSpace(char32_t c);
bool contains(std::string_view s, std::string_view part);
bool startsWith(std::string_view s, std::string_view prefix);
// Replaces every non-overlapping occurrence of from, left to right; an empty from changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// Splits at every separator; n separators give n + 1 parts.
std::vector<std::string> split(std::string_view s, std::string_view sep);
// Valid UTF-8 with every invalid sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view s);
// The same into out, which keeps its buffer: a text read again and again allocates only while it grows.
void sanitizeUtf8(std::string_view s, std::string& out);
bool isValidUtf8(std::string_view s);

// Decodes the code point at byte offset i (valid UTF-8 expected); returns its byte length in len.
char32_t decodeAt(std::string_view s, size_t i, int& len);

}  // namespace HostText
