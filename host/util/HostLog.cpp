// Host log over spdlog.
#include "host/util/HostLog.h"

#include <spdlog/spdlog.h>

// Hands each text to spdlog as an argument of a fixed format, so braces in it print unchanged.
void HostLog::out(std::string_view text) {
  if (debugEnabled) spdlog::info("[debug] {}", text);
}
void HostLog::info(std::string_view text) { spdlog::info("{}", text); }
void HostLog::warn(std::string_view text) { spdlog::warn("{}", text); }
void HostLog::error(std::string_view text) { spdlog::error("{}", text); }
