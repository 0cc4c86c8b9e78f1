// HostRecordStore: the host's small key-value records (the chosen server, the saved server list),
// kept in one file in the user's data folder and rewritten atomically on every change.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class HostRecordStore {
 public:
  // The value stored under key, if any. The file is read on first use.
  static std::optional<std::string> get(std::string_view key);
  // Stores value under key and writes the file (temp file, flush, rename). False when the file could
  // not be written (logged); the value is still held for this run.
  static bool put(std::string_view key, std::string value);
  static bool remove(std::string_view key);

  // The folder of the file: $XDG_DATA_HOME/torvane, else ~/.local/share/torvane, unless overridden.
  static std::filesystem::path directory();
  static std::filesystem::path filePath() { return directory() / kFileName; }
  // Overrides the folder (tests, portable runs) and forgets what was read; empty restores the default.
  static void useDirectory(std::filesystem::path dir);

  static constexpr const char* kFileName = "records.json";
};
