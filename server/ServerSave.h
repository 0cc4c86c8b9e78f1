// ServerSave: the save file of the dev server's state: characters as JSON behind a checksummed first
// line, written so that a crash mid-write leaves the previous file whole (temp file, fsync, rename,
// folder fsync).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/ServerContent.h"

class ServerSave {
 public:
  static constexpr const char* kMagic = "torvane-save-1";  // first word of the first line
  // Points of a save at which onSaveStep is called, in order.
  enum Step { kTempCreated = 1, kHeaderWritten, kBodyWritten, kTempSynced, kRenamed, kFolderSynced };
  // Set by tests to stop a save between its steps; empty otherwise.
  static inline std::function<void(int)> onSaveStep;

  static bool write(const std::string& path, const nlohmann::json& state, std::string& error);
  // None when the file does not exist; an unreadable or garbled file is an error (a null document and
  // error set). A bare JSON object, the format before the checksum line, is read as it stands.
  static std::optional<nlohmann::json> read(const std::string& path, std::string& error);
  // Removes temp files beside path left by writers that were killed before their rename; a running
  // process's own is left alone.
  static void removeStaleTemps(const std::string& path);
  // Renames a damaged save to <path>.damaged so the next save does not destroy it; false when it fails.
  static bool keepAside(const std::string& path, std::string& error);

  static nlohmann::json toJson(const ServerCharacter& c);
  // Reads the saved fields over c; throws nlohmann::json::exception or std::runtime_error when bad.
  static void fromJson(const nlohmann::json& j, ServerCharacter& c);
};
