// The record store's file: checksummed, replaced atomically, a writer killed at any step of a save
// leaves the old or the new record, and a torn or garbled file is kept aside for the defaults.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/platform/HostRecordStore.h"
#include "host/util/HostChecksummedFile.h"
#include "host/util/HostCrc32.h"

namespace fs = std::filesystem;

namespace {

class RecordStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("torvane-records-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HostRecordStore::useDirectory(dir);
  }
  void TearDown() override {
    HostRecordStore::onSaveStep = nullptr;
    HostRecordStore::useDirectory({});
    fs::remove_all(dir);
  }
  fs::path file() const { return dir / HostRecordStore::kFileName; }
  fs::path aside() const { return fs::path(file()).concat(".damaged"); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Files in the folder other than the record file and the damaged copy.
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name != HostRecordStore::kFileName && name != aside().filename().string()) out.push_back(name);
    }
    return out;
  }
  // A file in the current format around body.
  static std::string framed(const std::string& body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(HostCrc32::of(body)));
    return std::string(HostRecordStore::kMagic) + " " + crc + " " + std::to_string(body.size()) + "\n" + body;
  }

  fs::path dir;
};

}  // namespace

TEST(HostCrc32, StandardCheckValueAndARunningCrcOverPiecesEqualsOneOverTheWhole) {
  EXPECT_EQ(HostCrc32::of(""), 0u);
  EXPECT_EQ(HostCrc32::of("123456789"), 0xCBF43926u);
  const std::string text = "{\"tên\":\"Đậu\",\"n\":[1,2,3]}";
  for (size_t cut = 0; cut <= text.size(); ++cut)
    EXPECT_EQ(HostCrc32::update(HostCrc32::of(text.substr(0, cut)), text.substr(cut)), HostCrc32::of(text)) << cut;
}

TEST(HostChecksummedFile, FirstLineIsByteForByteTheSavedFormat) {
  EXPECT_EQ(HostChecksummedFile::header(HostRecordStore::kMagic, "{\"a\":1}"), "torvane-records-1 561bacaf 7\n");
  EXPECT_EQ(HostChecksummedFile::header("torvane-save-1", ""), "torvane-save-1 00000000 0\n");
}

TEST_F(RecordStore, ValuesSurviveARestartInAChecksummedFileWithNothingLeftBeside) {
  ASSERT_TRUE(HostRecordStore::put("svselect", "2"));
  ASSERT_TRUE(HostRecordStore::put("servers", "Máy chủ 1:127.0.0.1:14445:0,0"));
  ASSERT_TRUE(HostRecordStore::remove("svselect"));
  ASSERT_TRUE(HostRecordStore::put("svselect", "1"));

  std::string bytes = read(file());
  EXPECT_EQ(bytes.rfind(HostRecordStore::kMagic, 0), 0u) << bytes;
  EXPECT_TRUE(strays().empty()) << strays().front();

  HostRecordStore::useDirectory(dir);
  EXPECT_EQ(HostRecordStore::get("svselect"), "1");
  EXPECT_EQ(HostRecordStore::get("servers"), "Máy chủ 1:127.0.0.1:14445:0,0");
  EXPECT_EQ(HostRecordStore::damage(), "");
}

TEST_F(RecordStore, FileOfTheEarlierFormatIsReadAndRewrittenWithAChecksum) {
  write(file(), R"({"svselect": "3", "count": 4})");
  EXPECT_EQ(HostRecordStore::get("svselect"), "3");
  EXPECT_FALSE(HostRecordStore::get("count")) << "an entry that is not a text";
  ASSERT_TRUE(HostRecordStore::put("other", "x"));
  EXPECT_EQ(read(file()).rfind(HostRecordStore::kMagic, 0), 0u);
  HostRecordStore::useDirectory(dir);
  EXPECT_EQ(HostRecordStore::get("svselect"), "3");
  EXPECT_FALSE(fs::exists(aside()));
}

TEST_F(RecordStore, TornOrGarbledFileIsKeptAsideReportedAndTheDefaultsUsed) {
  const std::string good = framed(R"({"svselect": "2"})");
  std::string flipped = good;
  flipped[flipped.size() - 3] ^= 0x01;  // "2" becomes "3": still JSON, only the checksum tells
  std::string upper = good;
  for (size_t i = HostRecordStore::kMagic.size() + 1; i < HostRecordStore::kMagic.size() + 9; ++i)
    upper[i] = static_cast<char>(upper[i] == '0' ? '1' : '0');
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"cut in the first line", good.substr(0, 12)},
      {"cut after the first line", good.substr(0, good.find('\n') + 1)},
      {"cut in the body", good.substr(0, good.size() - 4)},
      {"one bit flipped in the body", flipped},
      {"wrong checksum", upper},
      {"bytes added after the body", good + "  "},
      {"not a record file", "\x7f\x45\x4c\x46garbage"},
      {"checksum right, body not an object", framed("[1, 2]")},
      {"earlier format cut short", R"({"svselect": "2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(aside());
    write(file(), c.bytes);
    HostRecordStore::useDirectory(dir);
    EXPECT_FALSE(HostRecordStore::get("svselect"));
    EXPECT_NE(HostRecordStore::damage(), "");
    ASSERT_TRUE(fs::exists(aside()));
    EXPECT_EQ(read(aside()), c.bytes) << "the damaged file is kept as it was";
    EXPECT_FALSE(fs::exists(file()));
    // The next save writes a whole file; the kept copy stays.
    ASSERT_TRUE(HostRecordStore::put("svselect", "0"));
    HostRecordStore::useDirectory(dir);
    EXPECT_EQ(HostRecordStore::get("svselect"), "0");
    EXPECT_EQ(HostRecordStore::damage(), "");
    EXPECT_EQ(read(aside()), c.bytes);
  }
}

// A writer killed between any two steps of a save (SIGKILL, nothing flushed or cleaned up) leaves the
// old record before the rename and the new one from it on, never a mix and never a damaged file; the
// temp file it leaves is removed by the next reader.
TEST_F(RecordStore, WriterKilledAtEveryStepOfASaveLeavesTheOldOrTheNewRecord) {
  const int steps[] = {HostRecordStore::kTempCreated, HostRecordStore::kHeaderWritten, HostRecordStore::kBodyWritten,
                       HostRecordStore::kTempSynced,  HostRecordStore::kRenamed,       HostRecordStore::kFolderSynced};
  constexpr int kRuns = 1000;
  ASSERT_TRUE(HostRecordStore::put("svselect", "v0"));
  ASSERT_TRUE(HostRecordStore::put("servers", "Máy chủ thử"));
  std::string current = "v0";
  for (int run = 1; run <= kRuns; ++run) {
    const int killAt = steps[run % std::size(steps)];
    // Values of many lengths, so that the cut falls at different places of the file.
    const std::string next =
        std::string("v").append(std::to_string(run)).append(static_cast<size_t>(run % 97) * 7, 'x').append("ế");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HostRecordStore::onSaveStep = [killAt](int s) {
        if (s == killAt) ::raise(SIGKILL);
      };
      HostRecordStore::put("svselect", next);
      ::_exit(3);  // not reached: every step is a kill point
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run << " status " << status;

    HostRecordStore::useDirectory(dir);
    auto got = HostRecordStore::get("svselect");
    ASSERT_EQ(HostRecordStore::damage(), "") << "run " << run << ", killed at step " << killAt;
    ASSERT_TRUE(got) << "run " << run;
    ASSERT_EQ(*got, killAt >= HostRecordStore::kRenamed ? next : current)
        << "run " << run << ", killed at step " << killAt;
    ASSERT_EQ(HostRecordStore::get("servers"), "Máy chủ thử");
    current = *got;
  }
  EXPECT_TRUE(strays().empty()) << "left beside the file: " << strays().front();
  EXPECT_FALSE(fs::exists(aside()));
}

TEST_F(RecordStore, TempFileOfALiveWriterIsLeftAlone) {
  // Another client of the same user is saving right now (its pid is alive: the parent of this test).
  fs::path theirs = dir / (std::string(HostRecordStore::kFileName) + ".tmp." + std::to_string(::getppid()));
  write(theirs, "half");
  fs::path dead = dir / (std::string(HostRecordStore::kFileName) + ".tmp.999999999");
  write(dead, "half");
  ASSERT_TRUE(HostRecordStore::put("svselect", "1"));
  EXPECT_TRUE(fs::exists(theirs));
  EXPECT_FALSE(fs::exists(dead));
}

// Every start puts the server list it read; a put that changes nothing on disk writes nothing, and
// one the file does not yet hold as it is written is saved.
TEST_F(RecordStore, PutOfTheValueTheFileHoldsWritesNothing) {
  struct Case {
    const char* what;
    std::string bytes;  // the file before the run; empty: none
    bool written;
  } cases[] = {
      {"the file holds it", framed("{\n  \"svselect\": \"2\"\n}"), false},
      {"the file holds another value", framed(R"({"svselect": "1"})"), true},
      {"no file", "", true},
      {"the earlier format holds it", R"({"svselect": "2"})", true},
      {"a damaged file held it", framed(R"({"svselect": "2"})") + " ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file());
    fs::remove(aside());
    if (!c.bytes.empty()) write(file(), c.bytes);
    HostRecordStore::useDirectory(dir);
    int steps = 0;
    HostRecordStore::onSaveStep = [&](int) { ++steps; };
    ASSERT_TRUE(HostRecordStore::put("svselect", "2"));
    EXPECT_EQ(steps > 0, c.written);
    if (!c.written) {
      EXPECT_EQ(read(file()), c.bytes);
    }
    // Once written, the same put again leaves the file alone.
    steps = 0;
    ASSERT_TRUE(HostRecordStore::put("svselect", "2"));
    EXPECT_EQ(steps, 0);
    HostRecordStore::onSaveStep = nullptr;
    HostRecordStore::useDirectory(dir);
    EXPECT_EQ(HostRecordStore::get("svselect"), "2");
  }
}
