// ServerSave: the save file of the dev server's state: characters as JSON, written so that a crash
// mid-write leaves the previous file whole (temporary file, flushed, then renamed over it).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/ServerContent.h"

class ServerSave {
 public:
  static bool write(const std::string& path, const nlohmann::json& state, std::string& error);
  // None when the file does not exist; an unreadable or garbled file is an error.
  static std::optional<nlohmann::json> read(const std::string& path, std::string& error);

  static nlohmann::json toJson(const ServerCharacter& c);
  // Reads the saved fields over c; throws nlohmann::json::exception or std::runtime_error when bad.
  static void fromJson(const nlohmann::json& j, ServerCharacter& c);
};
