// HostRecordStore: the host's small key-value records (the chosen server, the saved server list),
// kept in one checksummed file in the user's data folder and replaced atomically on every change.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class HostRecordStore {
 public:
  // The value stored under key, if any. The file is read on first use; a file that is torn or garbled
  // (bad checksum, not a record file) is renamed to <file>.damaged, logged, and every record starts
  // from its default.
  static std::optional<std::string> get(std::string_view key);
  // Stores value under key and writes the file: a temp file of this process, written and fsynced,
  // renamed over the file, then the folder fsynced. False when the file could not be written
  // (logged); the value is still held for this run. A value equal to the one the file holds writes
  // nothing.
  static bool put(std::string_view key, std::string value);
  static bool remove(std::string_view key);

  // The folder of the file: $XDG_DATA_HOME/torvane, else ~/.local/share/torvane, unless overridden.
  static std::filesystem::path directory();
  static std::filesystem::path filePath() { return directory() / kFileName; }
  // Overrides the folder (tests, portable runs) and forgets what was read; empty restores the default.
  static void useDirectory(std::filesystem::path dir);

  // Why the last read of the file found it damaged; empty when it was whole or absent.
  static std::string damage();

  static constexpr const char* kFileName = "records.json";
  // First line of the file: kMagic, a space, the body's CRC-32 in 8 hex digits, a space, the body's
  // length in bytes, a newline; the body (a JSON object of texts) follows.
  static constexpr std::string_view kMagic = "torvane-records-1";
  static constexpr size_t kMaxFileBytes = 4u << 20;  // a larger file is not a record file

  // The steps of a save, in order, for the test hook.
  enum SaveStep {
    kTempCreated = 1,  // the temp file exists, empty
    kHeaderWritten,    // the first line is written, the body not yet
    kBodyWritten,      // all bytes written, not yet fsynced
    kTempSynced,       // fsynced and closed
    kRenamed,          // the temp file has replaced the file
    kFolderSynced,     // the rename is durable
  };
  // Called between the steps of every save; tests kill the process there. Empty in production.
  static inline std::function<void(int step)> onSaveStep;
};
