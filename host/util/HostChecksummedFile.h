// The format of the files the client and the dev server save: a first line "<magic> <crc32 in 8 hex
// digits> <body length>", then the body. A torn or garbled file is told from a whole one by it.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/util/HostCrc32.h"

namespace HostChecksummedFile {

// The first line for body.
inline std::string header(std::string_view magic, std::string_view body) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(HostCrc32::of(body)));
  return std::string(magic) + " " + crc + " " + std::to_string(body.size()) + "\n";
}

// The body of a whole file, or false with why set. A file of the earlier format (a bare JSON object,
// written before the checksum existed) is taken as it stands. kind names the file in why ("record").
inline bool split(std::string_view file, std::string_view magic, std::string_view kind, std::string_view& body,
                  std::string& why) {
  if (!file.empty() && file.front() == '{') {
    body = file;
    return true;
  }
  if (file.compare(0, magic.size(), magic) != 0 || file.size() <= magic.size() || file[magic.size()] != ' ') {
    why = file.empty() ? "the file is empty" : "not a " + std::string(kind) + " file";
    return false;
  }
  const size_t eol = file.find('\n');
  if (eol == std::string_view::npos) {
    why = "the first line is cut short";
    return false;
  }
  const char* p = file.data() + magic.size() + 1;
  const char* end = file.data() + eol;
  uint32_t crc = 0;
  auto [p2, ec1] = std::from_chars(p, end, crc, 16);
  size_t length = 0;
  std::from_chars_result r2{p2, std::errc::invalid_argument};
  if (ec1 == std::errc() && p2 - p == 8 && p2 < end && *p2 == ' ') r2 = std::from_chars(p2 + 1, end, length);
  if (r2.ec != std::errc() || r2.ptr != end) {
    why = "the first line is not readable";
    return false;
  }
  body = file.substr(eol + 1);
  if (body.size() != length) {
    why = "the body has " + std::to_string(body.size()) + " bytes, the first line announces " + std::to_string(length);
    return false;
  }
  if (HostCrc32::of(body) != crc) {
    why = "the checksum does not match";
    return false;
  }
  return true;
}

}  // namespace HostChecksummedFile
