// Fuzz target: the host's server list string, read directly and as the saved list at start-up.
// Every server read has a port of 1..32767 and a language of 0..2, and start-up always ends with a
// server chosen from a usable list.
// Input: the list string.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/HostHooks.h"
#include "host/game/HostServerList.h"
#include "host/platform/HostRecordStore.h"
#include "host/text/HostText.h"

namespace fs = std::filesystem;

namespace {

// One folder per process (parallel runs), on a memory file system when there is one.
fs::path folder() {
  static const fs::path dir = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              ("torvane-fuzz-servers-" + std::to_string(::getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    fuzzQuiet();
    HostServerList::builtInList = "Torvane:127.0.0.1:14445:0,0,0";
    HostHooks::table().loadLanguage = [](int8_t) {};
    HostHooks::table().currentLanguage = [] { return int8_t{0}; };
    fs::path made = folder();  // made before the clean-up is registered, so it outlives it
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder(), ignored);
    });
    return made;
  }();
  std::string list(reinterpret_cast<const char*>(data), size);
  HostServerListData parsed = HostServerList::parse(list);
  const size_t fields = HostText::split(HostText::trim(list), ",").size();
  FUZZ_CHECK(parsed.servers.size() + 2 <= std::max<size_t>(fields, 2), "at most one server per field");
  for (const auto& s : parsed.servers) {
    FUZZ_CHECK(s.port >= 1 && s.port <= 32767, "ports in range");
    FUZZ_CHECK(s.language >= 0 && s.language <= 2, "languages in range");
  }
  HostServerList::apply(parsed);
  FUZZ_CHECK(
      HostServerList::names.size() == parsed.servers.size() && HostServerList::ports.size() == parsed.servers.size(),
      "the lists stay parallel");
  FUZZ_CHECK(HostServerList::names.empty() ? HostServerList::selectedIndex == 0 : HostServerList::hasSelection(),
             "the selection is a server of the list");

  // The same string as the saved list of an earlier run.
  std::error_code ec;
  fs::remove_all(dir, ec);
  HostRecordStore::useDirectory(dir);
  HostRecordStore::put(HostServerList::kListKey, list);
  HostServerList::start();
  FUZZ_CHECK(!HostServerList::names.empty(), "start-up ends with a usable list");
  FUZZ_CHECK(HostServerList::hasSelection(), "and a chosen server");
  HostRecordStore::useDirectory({});
  return 0;
}
