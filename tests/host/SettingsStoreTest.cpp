// Settings that last between runs: a group's settings saved when they change come back in the next
// run (a new store reading the same folder); an older record keeps the defaults of what it lacks; a
// damaged record or file is set aside, told once on screen, and the defaults are used; per-account
// groups keep one record per account.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/platform/HostRecordStore.h"
#include "host/platform/HostSettingsStore.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/toolkit/HostToolkitSettings.h"
#include "host/ui/HostInfo.h"

namespace fs = std::filesystem;

namespace {

// What a small area of the client would keep.
struct Sample {
  bool sound = true;
  int volume = 5;  // 0-10
  std::string name = "none";
  std::vector<int16_t> ids;
};
Sample sample;

HostSettingsStore::Group sampleGroup(bool perAccount = false) {
  return {"sample", perAccount,
          [](const HostSettingsRecord& s) {
            s.read("sound", sample.sound);
            s.read("volume", sample.volume, 0, 10);
            s.read("name", sample.name);
            s.read("ids", sample.ids, INT16_MIN, INT16_MAX);
          },
          [](HostSettingsRecord& s) {
            s.set("sound", sample.sound);
            s.set("volume", sample.volume);
            s.set("name", sample.name);
            s.set("ids", sample.ids);
          },
          [] { sample = Sample{}; }};
}

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("torvane-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    nextRun();
  }
  void TearDown() override {
    HostSettingsStore::reset();
    HostRecordStore::useDirectory({});
    fs::remove_all(dir);
  }
  // A new process on the same data folder: every setting at its default, nothing read yet.
  void nextRun() {
    HostSettingsStore::reset();
    HostRecordStore::useDirectory(dir);
    HostInfo::topInfos.clear();
    sample = Sample{};
  }
  int damageLines() const {
    int n = 0;
    for (const auto& line : HostInfo::topInfos) n += line == HostSettingsStore::kDamagedText;
    return n;
  }
  fs::path dir;
};

TEST_F(SettingsStore, AChangeIsSavedAtTheFramesEndAndReadInTheNextRun) {
  HostSettingsStore::add(sampleGroup());
  sample.sound = false, sample.volume = 8, sample.name = "Đảo Kame", sample.ids = {-3, 0, 32767};
  EXPECT_FALSE(HostRecordStore::get("settings.sample")) << "nothing is written before a change is told";
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();
  ASSERT_TRUE(HostRecordStore::get("settings.sample"));

  nextRun();
  HostSettingsStore::add(sampleGroup());
  EXPECT_FALSE(sample.sound);
  EXPECT_EQ(sample.volume, 8);
  EXPECT_EQ(sample.name, "Đảo Kame");
  EXPECT_EQ(sample.ids, (std::vector<int16_t>{-3, 0, 32767}));
  EXPECT_EQ(damageLines(), 0);
}

TEST_F(SettingsStore, OlderOrHostileRecordsKeepTheDefaultsOfWhatTheyLackOrGetWrong) {
  struct Case {
    const char* record;
    Sample expected;
  } cases[] = {
      // An older build that knew only the switch.
      {R"({"version":0,"values":{"sound":false}})", {false, 5, "none", {}}},
      // Wrong types, out of range, a list with a member too large for its field.
      {R"({"version":1,"values":{"sound":1,"volume":11,"name":7,"ids":[1,40000]}})", {true, 5, "none", {}}},
      // A newer build: what this one knows is read, the rest is kept.
      {R"({"version":9,"values":{"volume":2,"colour":"red"}})", {true, 2, "none", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    nextRun();
    HostRecordStore::put("settings.sample", c.record);
    HostSettingsStore::add(sampleGroup());
    EXPECT_EQ(sample.sound, c.expected.sound);
    EXPECT_EQ(sample.volume, c.expected.volume);
    EXPECT_EQ(sample.name, c.expected.name);
    EXPECT_EQ(sample.ids, c.expected.ids);
    EXPECT_EQ(damageLines(), 0);
  }
  // The newer build's key rides along when this build saves.
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();
  EXPECT_NE(HostRecordStore::get("settings.sample")->find("\"colour\":\"red\""), std::string::npos);
}

TEST_F(SettingsStore, DamagedRecordIsKeptAsideToldOnceAndTheDefaultsUsed) {
  const std::string garbled = R"({"version":1,"values":{"sound":false,"volume":)";
  HostRecordStore::put("settings.sample", garbled);
  HostRecordStore::put("settings.other", "[1,2]");
  HostSettingsStore::add(sampleGroup());
  HostSettingsStore::add({"other", false, nullptr, nullptr, nullptr});
  EXPECT_TRUE(sample.sound) << "the default";
  EXPECT_EQ(HostRecordStore::get("settings.sample.damaged"), garbled);
  EXPECT_FALSE(HostRecordStore::get("settings.sample"));
  EXPECT_EQ(damageLines(), 1) << "two damaged records, one line on screen";

  // The next save writes a whole record again.
  sample.volume = 3;
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();
  nextRun();
  HostSettingsStore::add(sampleGroup());
  EXPECT_EQ(sample.volume, 3);
  EXPECT_EQ(damageLines(), 0);
}

TEST_F(SettingsStore, DamagedRecordFileIsToldOnceAndTheDefaultsUsed) {
  HostSettingsStore::add(sampleGroup());
  sample.volume = 9;
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();
  // Torn in the middle of the body: the checksum no longer matches.
  fs::path file = dir / HostRecordStore::kFileName;
  fs::resize_file(file, fs::file_size(file) - 5);

  nextRun();
  HostSettingsStore::add(sampleGroup());
  HostSettingsStore::add(HostSettingsStore::Group{"more", false, nullptr, nullptr, nullptr});
  EXPECT_EQ(sample.volume, 5);
  EXPECT_EQ(damageLines(), 1);
  EXPECT_TRUE(fs::exists(fs::path(file).concat(".damaged")));
}

TEST_F(SettingsStore, PerAccountGroupsLoadWithTheirAccountAndResetBetweenAccounts) {
  HostSettingsStore::add(sampleGroup(true));
  EXPECT_FALSE(HostRecordStore::get(HostSettingsStore::recordKey("sample", true)));
  HostSettingsStore::useAccount("an");
  sample.volume = 1;
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();
  // Another account starts from the defaults; the first one's change was saved under its own name.
  HostSettingsStore::useAccount("binh");
  EXPECT_EQ(sample.volume, 5);
  sample.volume = 2;
  HostSettingsStore::useAccount("an");
  EXPECT_EQ(sample.volume, 1);
  HostSettingsStore::useAccount("binh");
  EXPECT_EQ(sample.volume, 2) << "leaving an account saves its settings";

  nextRun();
  HostSettingsStore::add(sampleGroup(true));
  EXPECT_EQ(sample.volume, 5) << "nothing loads before the account is known";
  HostSettingsStore::useAccount("an");
  EXPECT_EQ(sample.volume, 1);
}

TEST_F(SettingsStore, ToolkitMenuAndHunterSettingsComeBack) {
  HostToolkitSettings::install();
  HostSettingsStore::useAccount("demo");
  HostHunterSettings& h = HostMobHunter::settings;
  h.tanSat = true, h.vuotDiaHinh = false, h.hpBuff = 40;
  h.isGoBack = true, h.mapGoback = 7, h.zoneGoback = 2, h.xGoback = 300, h.yGoback = 120;
  h.idMobsTanSat = {11, 12};
  HostModTools::showBossNotifications = false;
  HostSettingsStore::changed();
  HostSettingsStore::saveIfChanged();

  nextRun();
  h = HostHunterSettings{};
  HostModTools::showBossNotifications = true;
  HostToolkitSettings::install();
  EXPECT_TRUE(h.tanSat);
  EXPECT_FALSE(h.vuotDiaHinh);
  EXPECT_EQ(h.hpBuff, 40);
  EXPECT_FALSE(HostModTools::showBossNotifications);
  EXPECT_FALSE(h.isGoBack) << "the go-back spot is the character's: not before its account logs in";
  HostSettingsStore::useAccount("demo");
  EXPECT_TRUE(h.isGoBack);
  EXPECT_EQ(h.mapGoback, 7);
  EXPECT_EQ(h.zoneGoback, 2);
  EXPECT_EQ(h.xGoback, 300);
  EXPECT_EQ(h.yGoback, 120);
  EXPECT_EQ(h.idMobsTanSat, (std::vector<int>{11, 12}));
  HostSettingsStore::useAccount("other");
  EXPECT_FALSE(h.isGoBack);
  EXPECT_TRUE(h.idMobsTanSat.empty());
  EXPECT_TRUE(h.tanSat) << "menu switches are the same for every account";
}

}  // namespace
