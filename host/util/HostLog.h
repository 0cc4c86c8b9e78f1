// Host log over spdlog. `out` is the debug channel, silent unless debug output is on.
#pragma once

#include <string_view>

class HostLog {
public:
  static void out(std::string_view text);    // debug line; shown only when debugEnabled
  static void info(std::string_view text);
  static void warn(std::string_view text);
  static void error(std::string_view text);

  static inline bool debugEnabled = false;   // set by the client's command line (--debug)
};
