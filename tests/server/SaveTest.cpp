// The server's save file: killed writers, damaged files kept aside, the earlier format.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServerTestSupport.h"
#include "host/util/HostCrc32.h"
#include "server/ServerSave.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace ServerTest;

namespace {

// Exercises the save file on a real disk, in a temporary folder named after the test process. One
// test forks writers that are killed at chosen steps of a save and reads the file back in the
// parent. The others write a file by hand or through ServerSave, then look at what the reader, the
// temp file cleanup or a started server makes of it. The tests share one folder name per process,
// so SetUp empties it, TearDown deletes it, and tests within a process must run one after another.
class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("torvane-savetest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "state.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // A file that cannot be opened gives the same empty string as an empty file.
  static std::string get(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().string() != path) out.push_back(e.path().filename().string());
    return out;
  }
  fs::path dir;
  std::string path;
};

TEST_F(Save, WriterKilledAtEveryStepOfASaveLeavesTheOldOrTheNewState) {
  const int steps[] = {ServerSave::kTempCreated, ServerSave::kHeaderWritten, ServerSave::kBodyWritten,
                       ServerSave::kTempSynced,  ServerSave::kRenamed,       ServerSave::kFolderSynced};
  constexpr int kRuns = 1000;
  std::string e;
  ASSERT_TRUE(ServerSave::write(path, {{"version", 1}, {"run", 0}, {"name", "Máy chủ"}}, e)) << e;
  int current = 0;
  for (int run = 1; run <= kRuns; ++run) {
    // The steps are taken in turn: run 1 uses steps[1], run 5 steps[5], and run 6 is back at
    // steps[0].
    const int killAt = steps[run % std::size(steps)];
    // States of many lengths, so that the cut falls at different places of the file.
    const json next = {{"version", 1},
                       {"run", run},
                       {"name", "Máy chủ"},
                       {"pad", std::string(static_cast<size_t>(run % 97) * 13, 'x')}};
    // The child gets its own copy of memory, so the hook it sets never exists in the parent.
    // SIGKILL cannot be caught: no destructor or buffer flush tidies up after the cut.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ServerSave::onSaveStep = [killAt](int s) {
        if (s == killAt) ::raise(SIGKILL);
      };
      std::string err;
      ServerSave::write(path, next, err);
      ::_exit(3);  // not reached: every step is a kill point
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got through the whole save would exit with 3 and fail here, so a kill point
    // that is never reached cannot pass unnoticed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run << " status " << status;

    std::string err;
    auto got = ServerSave::read(path, err);
    ASSERT_EQ(err, "") << "run " << run << ", killed at step " << killAt;
    ASSERT_TRUE(got && got->is_object()) << "run " << run;
    // The rename is the moment the new state takes over. Runs 1 to 3 die before it and still read
    // run 0; run 4 dies at kRenamed and reads 4, run 5 reads 5, and run 6, killed at kTempCreated,
    // still reads 5.
    ASSERT_EQ(got->at("run"), killAt >= ServerSave::kRenamed ? run : current)
        << "run " << run << ", killed at step " << killAt;
    ASSERT_EQ(got->at("name"), "Máy chủ");
    current = got->at("run").get<int>();
    // waitpid has already reaped the child, so its pid no longer counts as a running process when
    // the temp files are checked.
    ServerSave::removeStaleTemps(path);  // as the next server does on its start
  }
  EXPECT_TRUE(strays().empty()) << "left beside the file: " << strays().front();
}

TEST_F(Save, TempFileOfALiveWriterIsLeftAlone) {
  // Another server saving right now (its pid is alive: the parent of this test).
  const std::string theirs = path + ".tmp." + std::to_string(::getppid());
  // Linux does not hand out pids this high, so no running process can own this file.
  const std::string dead = path + ".tmp.999999999";
  put(theirs, "half");
  put(dead, "half");
  ServerSave::removeStaleTemps(path);
  EXPECT_TRUE(fs::exists(theirs));
  EXPECT_FALSE(fs::exists(dead));
}

TEST_F(Save, FileStartsWithItsChecksumLine) {
  std::string e;
  ASSERT_TRUE(ServerSave::write(path, {{"version", 1}}, e)) << e;
  const std::string file = get(path);
  const size_t eol = file.find('\n');
  ASSERT_NE(eol, std::string::npos);
  const std::string body = file.substr(eol + 1);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(HostCrc32::of(body)));
  // The checksum has eight hex digits with leading zeros kept, and the length is in decimal. Both
  // cover only the bytes after the first newline.
  EXPECT_EQ(file.substr(0, eol), std::string("torvane-save-1 ") + crc + " " + std::to_string(body.size()));
  EXPECT_TRUE(strays().empty());
}

TEST_F(Save, SaveOfTheEarlierFormatIsStillRead) {
  // This format has no checksum line: the JSON starts at the first byte.
  put(path, R"({"version":1,"characters":{}})");
  std::string e;
  auto got = ServerSave::read(path, e);
  EXPECT_EQ(e, "");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->at("version"), 1);
}

// The server of a damaged save starts from the content's fresh state and keeps the file aside.
TEST_F(Save, DamagedSaveIsKeptAsideReportedAndTheServerStartsFresh) {
  // A state where the character has 777 Coin, saved by a server.
  std::string whole;
  {
    ServerWorld w(content());
    json state = w.saveState();
    state["characters"][kAccount]["coin"] = 777;
    std::string e;
    ASSERT_TRUE(ServerSave::write(path, state, e)) << e;
    whole = get(path);
  }
  const int64_t freshCoin = ServerWorld(content()).character(kCharId)->coin;
  // Were the two amounts equal, the checks below could not tell a fresh start from a loaded save.
  ASSERT_NE(freshCoin, 777);
  std::string flipped = whole;
  // The position lies past the middle, beyond the first line, and the length stays right, so the
  // length field alone cannot reveal the change.
  flipped[flipped.size() / 2 + 20] ^= 0x01;
  // The length 3 is right for "abc"; only the checksum is wrong.
  const std::string unsignedBody = "torvane-save-1 00000000 3\nabc";
  char crc[9];
  // Checksum and length (4 bytes) are both right for this body, so it gets as far as the JSON
  // parser and fails there.
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(HostCrc32::of("[1,2")));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"torn", whole.substr(0, whole.size() - 10)},
      {"one bit flipped", flipped},
      {"first line only", whole.substr(0, whole.find('\n'))},
      {"checksum of another body", unsignedBody},
      {"body not JSON", std::string("torvane-save-1 ") + crc + " 4\n[1,2"},
      {"empty", ""},
      {"garbage", "\x01\x02 nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's file, so that the comparison below sees what this server set
    // aside.
    fs::remove(path + ".damaged");
    put(path, c.bytes);
    ServerOptions o = testOptions();
    o.savePath = path;
    {
      TestServer s(content(), o);  // throws when the server refuses to start
      auto ch = s.server->world().character(kCharId);
      ASSERT_TRUE(ch);
      EXPECT_EQ(ch->coin, freshCoin);
      EXPECT_FALSE(fs::exists(path)) << "the damaged file is not left to be overwritten";
      EXPECT_EQ(get(path + ".damaged"), c.bytes);
    }
    fs::remove(path);  // the final save of the stopped server
  }
  // The whole file is read as it stands.
  put(path, whole);
  ServerOptions o = testOptions();
  o.savePath = path;
  TestServer s(content(), o);
  // Shows that the fresh starts above came from the damage, as the same save undamaged does load.
  EXPECT_EQ(s.server->world().character(kCharId)->coin, 777);
}

}  // namespace
