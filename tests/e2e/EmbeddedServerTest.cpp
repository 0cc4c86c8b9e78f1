// The client executable with its embedded dev server: the script's server commands run in process,
// and a command the server cannot carry out stops the script at its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The exit code stays -1 unless the client ended by itself, so a run killed by a signal can't pass
// for a clean exit with 0.
struct ClientRun {
  int exitCode = -1;
  std::vector<json> events;
  std::string log;
};

// Runs the client to its end before reading anything, because std::system blocks until the shell
// returns; the trace and log are then complete. The test's name and the process id together keep
// the directories of different tests and of parallel runs apart.
ClientRun runClient(const std::string& name, const std::string& script) {
  ClientRun run;
  fs::path dir = fs::temp_directory_path() / ("torvane-embedded-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  std::string cmd = "XDG_DATA_HOME='" + dir.string() + "' '" +
                    TORVANE_CLIENT_EXE "' --embedded-any-port --headless --script '" + (dir / "script.txt").string() +
                    "' --trace '" + (dir / "trace.jsonl").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(dir / "trace.jsonl");
  // Parsing is strict here: a malformed line throws and fails the test, while blank lines are
  // skipped.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.events.push_back(json::parse(line));
  std::ifstream lg(dir / "log.txt");
  std::stringstream ss;
  ss << lg.rdbuf();
  run.log = ss.str();
  return run;
}

// Each comparison adds 0 or 1. The && looks at "cmd" only for "recv" events, so events of other
// kinds need not have that key.
int received(const ClientRun& r, int cmd) {
  int n = 0;
  for (const auto& e : r.events) n += e["ev"] == "recv" && e["cmd"] == cmd;
  return n;
}

}  // namespace

TEST(EmbeddedServer, BossLineKillAndClanHistoryComeFromTheServersControl) {
  ClientRun r = runClient("control",
                          "frames 2\n"
                          "server boss BOSS Sói Đầu Đàn vừa xuất hiện tại Đồi Cỏ Xanh khu vực 0\n"
                          "waitfor -26 300\n"
                          "frames 2\n"
                          "tap 630 60\n"
                          "waitfor -24 600\n"
                          "server clan history 25\n"
                          "waitfor -51 300\n"
                          "server kill\n"
                          "waitfor -32 300\n"
                          "frames 2\n"
                          "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(received(r, -26), 1);
  // One -24 alone would not show that the tap caused another, hence at least two.
  EXPECT_GE(received(r, -24), 2) << "the tapped boss line took the character to its map";
  EXPECT_EQ(received(r, -51), 1);
  // The trace holds many drawn texts, so each flag stays true once any of them has matched. The
  // boss line is searched for as a substring, the map's title must match whole.
  bool shown = false, there = false;
  for (const auto& e : r.events) {
    if (e["ev"] != "text") continue;
    std::string t = e["text"];
    shown = shown || t.find("Sói Đầu Đàn - Đồi Cỏ Xanh") != std::string::npos;
    there = there || t == "Đồi Cỏ Xanh - Khu 0";
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(there) << r.log;
}

TEST(EmbeddedServer, CommandTheServerCannotCarryOutStopsTheScriptAtItsLine) {
  // The refused command is the script's second line, which is the number the log must name. The
  // frames and quit after it must not run, or the exit code would not be 3.
  ClientRun r = runClient("refused", "frames 1\nserver transport 5 9\nframes 1\nquit\n");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.log.find("line 2"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("transport wants SECONDS TYPE"), std::string::npos) << r.log;
}
