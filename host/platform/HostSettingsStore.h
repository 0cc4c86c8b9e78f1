// HostSettingsStore: the settings that last between runs. Each area of the client (the toolkit, the
// automation, the window) adds a group: how to read its settings from a record and write them to
// one. Every group is one versioned record in HostRecordStore ("settings.<name>", or
// "settings.<name>@<account>" for a group that belongs to a character), loaded when the group is
// added (or when its account logs in) and saved at the end of the frame in which a setting changed.
//
// A record of an older build lacks keys: they keep their defaults. A record that cannot be read is
// kept as "<key>.damaged", the defaults are used, and the player is told once on screen, as for a
// damaged record file. Game thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/platform/HostSettingsRecord.h"

class HostSettingsStore {
 public:
  static constexpr int kVersion = 1;  // written into every record; a newer one is read for what it knows
  static constexpr std::string_view kKeyPrefix = "settings.";

  struct Group {
    std::string name;
    bool perAccount = false;
    std::function<void(const HostSettingsRecord&)> load;  // reads what the record holds; the rest keeps its value
    std::function<void(HostSettingsRecord&)> save;        // writes every setting of the group
    std::function<void()> reset;                          // per account: the defaults, before another account loads
  };

  // Adds (or replaces) a group and loads it from what is stored: a per-account group once an account
  // is in use.
  static void add(Group group);
  static void remove(std::string_view name);

  // The account whose groups are loaded; a change saves the old account's groups, resets them and
  // loads the new account's.
  static void useAccount(const std::string& account);
  static const std::string& account();

  // A setting changed: the groups are saved at the end of this frame.
  static void changed() { changedFlag = true; }
  // End of every frame: saves when something changed (one test of a flag otherwise).
  static void saveIfChanged() {
    if (changedFlag) saveAll();
  }
  // Writes every group whose record differs from what was last read or written.
  static void saveAll();

  static std::string recordKey(std::string_view name, bool perAccount);
  // Tests: forgets every group, the account and what was read (the record store is left as it is).
  static void reset();

  // Shown once a run, at the top of the screen, when saved settings were damaged.
  static constexpr const char* kDamagedText = "Thiết lập đã lưu bị hỏng, đã dùng thiết lập mặc định";

 private:
  static inline bool changedFlag = false;  // set by changed(), cleared by saveAll
};
