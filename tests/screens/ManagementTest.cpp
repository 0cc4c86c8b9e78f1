// The build's server settings, the server list format and the saved choice, the record store, and
// scene tab switching.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "host/HostHooks.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostEntry.h"
#include "host/platform/HostScenes.h"
#include "resources/mResources.h"
#include "screens/Management.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/TestHost.h"

namespace {

// Wires the server list to the text table as the client does, and counts the loads.
struct TextHooks {
  TextHooks() {
    // The lambda keeps a pointer to this object, so the hook must not outlive it; the destructor
    // clears it.
    HostHooks::table().loadLanguage = [this](int8_t l) {
      loads.push_back(l);
      mResources::loadLanguague(l);
    };
    // Reads the language at each call, so the server list compares against the texts loaded now
    // and not those at wiring time.
    HostHooks::table().currentLanguage = [] { return mResources::language; };
  }
  ~TextHooks() {
    HostHooks::table().loadLanguage = nullptr;
    HostHooks::table().currentLanguage = nullptr;
  }
  // Languages in the order they were asked for: {0, 1} means a load of 0 at start and one of 1
  // later.
  std::vector<int> loads;
};

}  // namespace

TEST(Management, BuiltInListNamesTheTwoLocalDevServers) {
  // Each server is name:address:port:language, separated by commas. The last two fields are no
  // servers but the text language and the index of the default server.
  EXPECT_EQ(Management::IpServer, "Torvane:127.0.0.1:14445:0,Torvane 2:127.0.0.1:14447:0,0,0");
  EXPECT_FALSE(Management::LinkWeb.empty());
  HostServerListData d = HostServerList::parse(Management::IpServer);
  ASSERT_EQ(d.servers.size(), 2u);
  const struct {
    const char* name;
    int port;
  } expected[] = {{"Torvane", 14445}, {"Torvane 2", 14447}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(d.servers[i].name, expected[i].name);
    EXPECT_EQ(d.servers[i].address, "127.0.0.1");
    EXPECT_EQ(d.servers[i].port, expected[i].port);
    EXPECT_EQ(d.servers[i].language, 0) << "both on the VIỆT NAM list";
  }
  EXPECT_EQ(d.textLanguage, 0);
  EXPECT_EQ(d.defaultServer, 0);
}

TEST(Management, ServerListFormat) {
  // Blanks around the list and its numbers are dropped: " A" gives the name "A", " 0 " the
  // language 0, and the closing "0,1 " the text language 0 and default server 1.
  HostServerListData d = HostServerList::parse(" A:a.example:1000: 0 ,B:b.example:2000:1,0,1 ");
  ASSERT_EQ(d.servers.size(), 2u);
  EXPECT_EQ(d.servers[0].name, "A");
  EXPECT_EQ(d.servers[0].port, 1000);
  EXPECT_EQ(d.servers[0].language, 0);
  EXPECT_EQ(d.servers[1].address, "b.example");
  EXPECT_EQ(d.servers[1].port, 2000);
  EXPECT_EQ(d.servers[1].language, 1);
  EXPECT_EQ(d.textLanguage, 0);
  EXPECT_EQ(d.defaultServer, 1);

  // Malformed input degrades: bad entries are skipped, bad trailing numbers become 0.
  struct Case {
    const char* list;
    size_t servers;
    int8_t defaultServer;
  };
  // The last two fields are taken as numbers before servers are read, so "0,0" is a readable list
  // with no server. A bad entry drops out alone: in the row with port 99999, B still counts.
  const Case cases[] = {
      {"", 0, 0},
      {"A:a:1:0", 0, 0},                    // one field: nothing read
      {"0,0", 0, 0},                        // two fields, no server
      {"A:a:99999:0,B:b:2:0,0,0", 1, 0},    // port past 16-bit signed
      {"A:a:x:0,B:b:2:7,C:c:3,0,0", 0, 0},  // bad port, bad language, three parts
      {"A:a:1:0,0,zz", 1, 0},               // bad default server
      {"A:a:1:0,B:b:2:2,3,-1", 2, -1},      // the list's own default, checked when applied
  };
  for (const Case& c : cases) {
    HostServerListData r = HostServerList::parse(c.list);
    EXPECT_EQ(r.servers.size(), c.servers) << c.list;
    EXPECT_EQ(r.defaultServer, c.defaultServer) << c.list;
  }
  // parse() hands on the default -1 unchanged; apply() finds it outside the two servers and
  // selects 0. B is the one server with language 2, hence the count of 1.
  HostServerList::apply(HostServerList::parse("A:a:1:0,B:b:2:2,3,-1"));
  EXPECT_EQ(HostServerList::selectedIndex, 0);
  EXPECT_EQ(HostServerList::countByLanguage[2], 1);
}

TEST(Management, StartSavesTheBuiltInListAndLoadsTheTexts) {
  TestHost host;
  ScratchRecords records;
  TextHooks hooks;
  HostServerList::builtInList = "A:a:1000:0,B:b:2000:1,0,1";
  HostServerList::start();
  EXPECT_EQ(HostServerList::names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(HostServerList::selectedIndex, 1);
  // The texts follow the list's own text language, 0, and not the language of the selected server
  // B, which is 1. They are loaded once.
  EXPECT_EQ(hooks.loads, (std::vector<int>{0}));
  EXPECT_TRUE(HostCanvas::resourcesLoaded);
  EXPECT_EQ(HostRecordStore::get(HostServerList::kListKey), HostServerList::builtInList);

  // A saved list keeps its servers and their order when the built-in one changes; the build's new
  // server joins them.
  HostServerList::builtInList = "C:c:3000:0,0,0";
  // Pointing the store at the same folder again makes it read its file as a new run would, so the
  // list below comes from disk.
  HostRecordStore::useDirectory(records.dir);
  HostServerList::start();
  EXPECT_EQ(HostServerList::names, (std::vector<std::string>{"A", "B", "C"}));
}

// A player who ran an older build saved a list with one server; the build has two since. Both must be
// offered, the player's entries and choice kept, nothing twice; a garbled list gives the built-in one.
TEST(Management, AnOlderSavedListGainsTheBuiltInServersItLacks) {
  TestHost host;
  ScratchRecords records;
  TextHooks hooks;
  const std::string builtIn = "Torvane:127.0.0.1:14445:0,Torvane 2:127.0.0.1:14447:0,0,0";
  // Expected names and ports are in list order: saved entries first, then the built-in ones that
  // were missing. A built-in server counts as present if its address and port are there under
  // another name, or its name is there on another port. So "Torvane 2" saved on port 15000 keeps
  // that port, and only "Torvane" is added.
  struct Case {
    const char* what;
    const char* saved;  // nullptr: none saved
    const char* choice;
    std::vector<std::string> names;
    std::vector<int> ports;
    int selected;
    // An absent list is a normal first start and logs nothing. A saved list that gives no servers
    // logs an error, and this includes an empty string.
    bool loggedError;
  } cases[] = {
      {"none saved", nullptr, nullptr, {"Torvane", "Torvane 2"}, {14445, 14447}, 0, false},
      {"the older build's list",
       "Torvane:127.0.0.1:14445:0,0,0",
       "0",
       {"Torvane", "Torvane 2"},
       {14445, 14447},
       0,
       false},
      {"the player's own server first, chosen",
       "Nhà:10.1.1.1:9000:0,Torvane:127.0.0.1:14445:0,0,0",
       "0",
       {"Nhà", "Torvane", "Torvane 2"},
       {9000, 14445, 14447},
       0,
       false},
      {"a renamed built-in entry is not added again",
       "Của tôi:127.0.0.1:14447:0,0,0",
       "0",
       {"Của tôi", "Torvane"},
       {14447, 14445},
       0,
       false},
      {"same name on another port stays the player's",
       "Torvane 2:127.0.0.1:15000:0,0,0",
       "0",
       {"Torvane 2", "Torvane"},
       {15000, 14445},
       0,
       false},
      {"already whole",
       "Torvane:127.0.0.1:14445:0,Torvane 2:127.0.0.1:14447:0,0,1",
       "1",
       {"Torvane", "Torvane 2"},
       {14445, 14447},
       1,
       false},
      {"garbled", "}{ ::: không phải danh sách", "3", {"Torvane", "Torvane 2"}, {14445, 14447}, 0, true},
      {"empty", "", nullptr, {"Torvane", "Torvane 2"}, {14445, 14447}, 0, true},
  };
  for (const Case& c : cases) {
    // start() saves the list it ends up with, so without these removals a row would begin with the
    // servers of the row before.
    HostRecordStore::remove(HostServerList::kListKey);
    HostRecordStore::remove(HostServerList::kSelectKey);
    if (c.saved) HostRecordStore::put(HostServerList::kListKey, c.saved);
    if (c.choice) HostRecordStore::put(HostServerList::kSelectKey, c.choice);
    HostServerList::builtInList = builtIn;
    // The sink is attached just around this start(), so errors logged by earlier rows don't count.
    // It keeps the last 64 lines.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    spdlog::default_logger()->sinks().push_back(sink);
    HostServerList::start();
    auto& sinks = spdlog::default_logger()->sinks();
    // Takes out this row's sink alone; the logger is global and keeps its other sinks for the
    // tests that follow.
    sinks.erase(std::find(sinks.begin(), sinks.end(), sink));

    EXPECT_EQ(HostServerList::names, c.names) << c.what;
    EXPECT_EQ(HostServerList::ports, c.ports) << c.what;
    EXPECT_EQ(HostServerList::selectedIndex, c.selected) << c.what;
    bool error = false;
    // The sink's default pattern writes the level in brackets, so an error line contains
    // "[error]".
    for (const std::string& line : sink->last_formatted()) error |= line.find("[error]") != std::string::npos;
    EXPECT_EQ(error, c.loggedError) << c.what;
    // What was saved is what the next start reads, and it adds nothing more.
    HostServerListData saved = HostServerList::parse(*HostRecordStore::get(HostServerList::kListKey));
    EXPECT_EQ(saved.servers.size(), c.names.size()) << c.what;
    HostServerList::start();
    EXPECT_EQ(HostServerList::names, c.names) << c.what;
  }
}

TEST(Management, SelectingSavesTheChoiceAndReloadsTextsOnlyForAnotherLanguage) {
  TestHost host;
  ScratchRecords records;
  TextHooks hooks;
  int connects = 0;
  // The callback holds a reference to a local variable, so it is reset before the test returns.
  HostServerList::onSelectServer = [&] { ++connects; };
  HostServerList::builtInList = "A:a:1000:0,B:b:2000:1,0,0";
  HostServerList::start();
  ASSERT_EQ(hooks.loads.size(), 1u);

  // Server A has language 0, which start() already loaded; server B has 1, so only choosing B
  // below causes a second load.
  HostServerList::selectedIndex = 0;
  HostServerList::selectServer();
  EXPECT_EQ(hooks.loads.size(), 1u);  // same language: no reload
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(HostCanvas::currentDialog, HostCanvas::messageDialog);  // the wait dialog

  HostServerList::selectedIndex = 1;
  HostServerList::selectServer();
  EXPECT_EQ(hooks.loads, (std::vector<int>{0, 1}));
  EXPECT_EQ(mResources::language, 1);
  EXPECT_EQ(HostRecordStore::get(HostServerList::kSelectKey), "1");

  // The choice survives a restart.
  HostRecordStore::useDirectory(records.dir);
  // Set to 0 first, so the 1 expected after start() can only have come from the saved record.
  HostServerList::selectedIndex = 0;
  HostServerList::start();
  EXPECT_EQ(HostServerList::selectedIndex, 1);

  // An index outside the list does nothing.
  HostServerList::selectedIndex = 5;
  HostServerList::selectServer();
  // One connect for A and one for B. The call with index 5 adds none and leaves the saved choice
  // at B.
  EXPECT_EQ(connects, 2);
  EXPECT_EQ(HostRecordStore::get(HostServerList::kSelectKey), "1");
  HostServerList::onSelectServer = nullptr;
}

TEST(Management, SavedChoiceOutsideTheListFallsBackOnTheDefault) {
  TestHost host;
  ScratchRecords records;
  // Index 9 lies outside a list of two, so the list's default, 1, is used. A default other than 0
  // tells this apart from simply falling back on the first server.
  HostRecordStore::put(HostServerList::kSelectKey, "9");
  HostServerList::builtInList = "A:a:1000:0,B:b:2000:1,0,1";
  HostServerList::start();
  EXPECT_EQ(HostServerList::selectedIndex, 1);
}

TEST(Management, RecordStoreWritesAtomicallyAndSurvivesADamagedFile) {
  ScratchRecords records;
  EXPECT_FALSE(HostRecordStore::get("svselect"));
  EXPECT_TRUE(HostRecordStore::put("svselect", "2"));
  EXPECT_TRUE(HostRecordStore::put("name", "Máy chủ 1"));
  EXPECT_TRUE(std::filesystem::exists(HostRecordStore::filePath()));
  // A write goes through a neighbouring .tmp file, which must be gone once put() has returned.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(HostRecordStore::filePath()).concat(".tmp")));
  HostRecordStore::useDirectory(records.dir);  // as a new run
  EXPECT_EQ(HostRecordStore::get("svselect"), "2");
  EXPECT_EQ(HostRecordStore::get("name"), "Máy chủ 1");
  EXPECT_TRUE(HostRecordStore::remove("name"));
  EXPECT_FALSE(HostRecordStore::get("name"));

  // Three kinds of damage: JSON that breaks off, valid JSON that is an array instead of an object,
  // and bytes that are not valid UTF-8.
  for (const char* garbage : {"{\"svselect\": ", "[1,2,3]", "\xff\xfe garbage"}) {
    {
      // The inner block closes the stream, so the garbage is on disk before the store reads the
      // file again.
      std::ofstream out(HostRecordStore::filePath(), std::ios::binary | std::ios::trunc);
      out << garbage;
    }
    HostRecordStore::useDirectory(records.dir);
    EXPECT_FALSE(HostRecordStore::get("svselect")) << garbage;
    // After damage the store must still accept writes; the value is read back from disk at the end
    // of the round.
    EXPECT_TRUE(HostRecordStore::put("svselect", "0"));
    // The unreadable file is kept aside, not overwritten.
    std::ifstream kept(std::filesystem::path(HostRecordStore::filePath()).concat(".damaged"), std::ios::binary);
    // The buffer is longer than each of the garbage strings, so the read stops at the end of the
    // file and gcount() gives the true length to cut to.
    std::string content(64, '\0');
    kept.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<size_t>(kept.gcount()));
    // The kept copy must match this round's garbage, so from the second round on it has to replace
    // the copy of the round before.
    EXPECT_EQ(content, garbage);
    HostRecordStore::useDirectory(records.dir);
    EXPECT_EQ(HostRecordStore::get("svselect"), "0");
  }
}

TEST(Management, RecordStoreFolderFollowsXdgDataHome) {
  // An empty path drops the folder set by a test, so directory() works it out from the environment
  // again.
  HostRecordStore::useDirectory({});
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(HostRecordStore::directory(), std::filesystem::path("/tmp/xdg-test/torvane"));
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/player", 1);
  // Without XDG_DATA_HOME the folder falls back on .local/share under HOME.
  EXPECT_EQ(HostRecordStore::directory(), std::filesystem::path("/home/player/.local/share/torvane"));
}

TEST(Management, ChangeTabLoadsTheSceneOnlyWhenMissing) {
  HostScenes::loadSingle("VEMA");
  // Tab 0 belongs to the scene "VEMA", which is already loaded, so only the tab changes and the
  // scene count stays 1.
  Management::ChangeTab(0);
  EXPECT_EQ(Management::tab, TabType::Tab1);
  EXPECT_EQ(HostScenes::sceneCount(), 1);

  HostScenes::loadSingle("Lobby");
  std::vector<std::string> loaded;
  HostScenes::onLoaded = [&](const std::string& n) { loaded.push_back(n); };
  Management::ChangeTab(0);
  EXPECT_EQ(loaded, (std::vector<std::string>{"VEMA"}));
  ASSERT_EQ(HostScenes::sceneCount(), 2);
  EXPECT_EQ(HostScenes::sceneName(0), "Lobby");  // additive: nothing unloaded
  EXPECT_EQ(HostScenes::sceneName(1), "VEMA");
  // "VEMA" is now the second scene and not the first, so the check has to look through all loaded
  // scenes to find it.
  Management::ChangeTab(0);
  EXPECT_EQ(HostScenes::sceneCount(), 2);
  Management::ChangeTab(3);  // outside the tables: ignored
  EXPECT_EQ(HostScenes::sceneCount(), 2);
  HostScenes::onLoaded = nullptr;
}

TEST(Management, EngineEntryRunsTheGameOnlyOnItsTabAndOnlyOnce) {
  TestHost host;
  // The host asks about the tab through these two hooks. They capture nothing, as Management::tab
  // is static, but are cleared at the end for the tests that follow.
  HostHooks::table().isGameTab = [] { return Management::tab == TabType::Tab1; };
  HostHooks::table().resetTab = [] { Management::tab = TabType::Tab1; };
  HostEntry first;
  EXPECT_TRUE(first.isActive());
  first.frame(host.g);
  EXPECT_FALSE(host.backend.calls.empty());
  EXPECT_TRUE(first.pointerPressed(5, 5));
  first.pointerReleased(5, 5);

  Management::tab = static_cast<TabType>(1);  // another scene's tab
  // The tick and the cleared call list are the baseline: the next frame must advance the game by
  // one tick without drawing.
  int tick = HostCanvas::frameTick;
  host.backend.calls.clear();
  first.frame(host.g);
  EXPECT_TRUE(host.backend.calls.empty());     // nothing painted
  EXPECT_EQ(HostCanvas::frameTick, tick + 1);  // the game goes on
  // The press is refused and the canvas never learns of it, so no pointer stays down while another
  // tab is showing.
  EXPECT_FALSE(first.pointerPressed(5, 5));
  EXPECT_FALSE(HostCanvas::pointerDown);

  {
    // The tab was left on 1, so finding Tab1 afterwards shows that the constructor called resetTab
    // even though this entry stays inactive.
    HostEntry second;  // resets the tab and stays inert
    EXPECT_FALSE(second.isActive());
    EXPECT_EQ(Management::tab, TabType::Tab1);
    EXPECT_EQ(HostEntry::current, &first);
    EXPECT_FALSE(second.pointerPressed(1, 1));
  }
  // The destructor of an inactive entry must leave the current pointer alone, or the running first
  // entry would be lost.
  EXPECT_EQ(HostEntry::current, &first);
  HostHooks::table().isGameTab = nullptr;
  HostHooks::table().resetTab = nullptr;
}

TEST(Management, GarbledServerListsNeverBreakTheList) {
  // The fixed seed gives the same lists on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  // The last three bytes form one UTF-8 letter but are picked singly, so names also get broken
  // sequences. Colons, commas and digits are included so that some lists come close to the real
  // format.
  const std::string alphabet = "ab:,0123456789 -\xe1\xba\xa1";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), length(0, 40);
  for (int i = 0; i < 3000; ++i) {
    std::string list;
    for (size_t n = length(rng); n > 0; --n) list += alphabet[pick(rng)];
    HostServerListData d = HostServerList::parse(list);
    for (const auto& s : d.servers) {
      // Whatever survives parsing must be usable as it is: a port from 1 to 32767 and a language
      // from 0 to 2.
      EXPECT_GE(s.port, 1);
      EXPECT_LE(s.port, 32767);
      EXPECT_GE(s.language, 0);
      EXPECT_LE(s.language, 2);
    }
    HostServerList::apply(d);
    // After apply() the list is either empty or has a valid selection, even when the parsed
    // default was out of range.
    EXPECT_TRUE(HostServerList::names.empty() || HostServerList::hasSelection());
  }
}
