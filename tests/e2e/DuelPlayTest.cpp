// Two real clients on one dev server: the client in this process ("demo", the clan's leader) picks
// the other player with a tap and sends it an invitation from its menu; the other is the client
// executable run headless by a script of its own, which answers in its popup. A challenge is fought
// with the real combat until the loser stands at 1 HP and both see who won; a clan invitation joins
// the other to the clan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ServerPlaySupport.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostPlayerPick.h"
#include "host/toolkit/HostMobHunter.h"

using namespace E2E;
namespace fs = std::filesystem;

namespace {

constexpr int kOtherId = 1002;     // "nangsom", a member
constexpr int kOutsiderId = 1003;  // "danui", in no clan

int64_t systemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The client executable for another account, headless with its own script, trace and data, on a
// thread of the test so that this process's client plays at the same time.
class OtherClient {
 public:
  OtherClient(const fs::path& dir, const std::string& account, uint16_t port, const std::string& script) : dir_(dir) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "script.txt") << script;
    const std::string cmd = "XDG_DATA_HOME='" + dir_.string() + "' '" + TORVANE_CLIENT_EXE +
                            "' --headless --server 127.0.0.1:" + std::to_string(port) + " --account " + account +
                            " --password '" + kPassword + "' --script '" + (dir_ / "script.txt").string() +
                            "' --trace '" + (dir_ / "trace.jsonl").string() + "' > '" + (dir_ / "log.txt").string() +
                            "' 2>&1";
    thread_ = std::thread([this, cmd] {
      const int rc = std::system(cmd.c_str());
      exitCode_ = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    });
  }
  ~OtherClient() { join(); }
  int join() {
    if (thread_.joinable()) thread_.join();
    return exitCode_;
  }
  std::vector<nlohmann::json> trace(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("ev", "") == ev) out.push_back(std::move(j));
    }
    return out;
  }
  int received(int cmd) const {
    int n = 0;
    for (const auto& e : trace("recv")) n += e.value("cmd", 9999) == cmd;
    return n;
  }
  bool drew(const std::string& text) const {
    for (const auto& e : trace("text"))
      if (e["text"] == text) return true;
    return false;
  }
  std::string log() const {
    std::ifstream in(dir_ / "log.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  fs::path dir_;
  std::thread thread_;
  int exitCode_ = -1;
};

class TwoPlayers : public LivePlay {
 protected:
  // The server's time runs faster than the machine's: the skills' cooldowns of a whole duel pass in a
  // moment while the other client's frames wait for it.
  void SetUp() override {
    useTempDir("torvane-duel-");
    const int64_t start = systemMs();
    server = startServer(0, [start, times = clockTimes] { return start + (systemMs() - start) * times; });
    ASSERT_TRUE(server);
    ASSERT_TRUE(startClient("127.0.0.1:" + std::to_string(server->port())));
    // This player stays where it is told: its hunter picks nothing up on its own.
    HostMobHunter::settings.isAutoPickItems = false;
    ASSERT_EQ(play("frames 3\n"), "");
  }
  void TearDown() override {
    LivePlay::TearDown();
    // The other client's trace holds every frame's drawing: kept only to look into a failure.
    if (!HasFailure()) fs::remove_all(dir);
  }
  const HostCharacter* onMap(const std::string& name) const {
    for (const HostCharacter& c : HostGameScreen::charsInMap)
      if (c.name == name) return &c;
    return nullptr;
  }
  // Waits until the other player is on the map and its own hunter has picked up the map's items (so
  // it stays where it is), then walks this player next to it.
  void walkUpTo(const std::string& name) {
    ASSERT_TRUE(framesUntil([&] { return onMap(name) && HostGameScreen::itemsOnMap.empty(); }, 30000))
        << name << " came on the map and picked its items";
    ASSERT_EQ(play("frames 30\n"), "");
    const int x = onMap(name)->x - 40;
    HostPlayerControl::walkTo(x);
    ASSERT_TRUE(framesUntil([&] { return me().x == x && !HostPlayerControl::moving; }, 600));
    ASSERT_TRUE(framesUntil([&] { return server->world().character(kCharId)->x == x; }, 3000)) << "the server knows";
  }
  // Waits until the other player is on this client's map, then taps it and the menu's row.
  void pickAndChoose(const std::string& name, const std::string& row) {
    ASSERT_TRUE(framesUntil([&] { return onMap(name) != nullptr; }, 30000)) << name << " came on the map";
    // The server's own player walks by and may stand in front: tap again until the one wanted is picked.
    const HostCharacter* picked = nullptr;
    for (int attempt = 0; attempt < 20 && !(picked && picked->name == name); ++attempt) {
      HostPlayerPick::close();
      ASSERT_EQ(play("frames 2\n"), "");
      auto label = textIs(name);
      ASSERT_TRUE(label) << name << "'s name is drawn";
      // Under the name is the body.
      ASSERT_EQ(play("tap " + std::to_string((*label)["x"].get<int>()) + " " +
                     std::to_string((*label)["y"].get<int>() + 30) + "\nframes 1\n"),
                "");
      picked = HostPlayerPick::picked();
    }
    ASSERT_TRUE(picked && picked->name == name) << "the tap picks the player";
    ASSERT_TRUE(HostPlayerPick::menuShown) << "and opens its menu";
    auto choice = textIs(row);
    ASSERT_TRUE(choice) << row << " is in the menu";
    ASSERT_EQ(play(tapOn(*choice) + "frames 1\n"), "");
    EXPECT_FALSE(HostPlayerPick::menuShown);
  }
  int clockTimes = 4;
};

// On the machine's time: the server's own player of the map sends its clan invitation to a player in
// no clan only after 40 s, long after this one.
class ClanInvitationPlay : public TwoPlayers {
 protected:
  ClanInvitationPlay() { clockTimes = 1; }
};

}  // namespace

TEST_F(TwoPlayers, AChallengeAcceptedInThePopupIsFoughtTo1HpAndBothSeeTheWinner) {
  // The other answers the challenge in its popup, strikes three times with its best skills, then
  // waits for the end.
  OtherClient other(dir / "other", "nangsom", server->port(),
                    "waitfor -84 20000\nframes 2\nkey y\nwaitfor -87 2000\nframes 10\n"
                    "key Return\nframes 30\nkey Return\nframes 30\nkey Return\n"
                    "waitfor -87 20000\nframes 3\nquit\n");
  walkUpTo("Nắng Sớm");
  pickAndChoose("Nắng Sớm", "Thách đấu");
  ASSERT_TRUE(framesUntil([] { return HostDuel::inDuel(); }, 30000)) << "accepted: the duel started\n" << other.log();
  EXPECT_EQ(HostDuel::opponentId, kOtherId);

  // Its three blows (360, 180 and 110 with the content's skills) land on this player first.
  ASSERT_TRUE(framesUntil([&] { return me().hp <= 800 - 650; }, 30000)) << "the other fights\n" << other.log();
  for (int i = 0; i < 3000 && HostDuel::endLine.empty(); ++i) ASSERT_EQ(play("key Return\nframes 2\n"), "");
  EXPECT_EQ(HostDuel::endLine, "Lãng Du thắng trận thách đấu");
  EXPECT_FALSE(HostDuel::inDuel());
  ASSERT_EQ(play("frames 1\n"), "");
  EXPECT_TRUE(textIs("Lãng Du thắng trận thách đấu")) << "the winner's line is shown";
  EXPECT_EQ(server->world().character(kOtherId)->hp, 1) << "the loser stands at 1 HP";
  EXPECT_GE(me().hp, 1);
  EXPECT_FALSE(messages("recv", -88).empty()) << "the blows were told";

  ASSERT_EQ(other.join(), 0) << "the other's script ran to its end\n" << other.log();
  EXPECT_EQ(other.received(-87), 2) << "it was told of the start and of the end";
  EXPECT_GE(other.received(-88), 4) << "and of the blows both ways";
  EXPECT_TRUE(other.drew("Lãng Du thắng trận thách đấu")) << "it shows the winner too";
}

TEST_F(ClanInvitationPlay, AClanInvitationFromThePlayersOwnClientJoinsTheOtherToTheClan) {
  OtherClient other(dir / "outsider", "danui", server->port(),
                    "waitfor -84 20000\nframes 2\nkey y\nwaitfor -52 2000\nframes 3\nquit\n");
  pickAndChoose("Đá Núi", "Mời vào bang");
  ASSERT_EQ(other.join(), 0) << "the other accepted and heard it joined\n" << other.log();
  EXPECT_TRUE(other.drew("Lãng Du mời bạn vào bang Lá Phong")) << "its popup showed the invitation";
  EXPECT_EQ(server->world().character(kOutsiderId)->clanRole, 2) << "a member now";
}
