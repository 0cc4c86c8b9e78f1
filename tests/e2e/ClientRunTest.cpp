// The client executable, headless, driven by scripts; assertions on its JSON Lines trace.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct ClientTrace {
  int exitCode = -1;
  std::vector<json> events;
  fs::path dir;

  // Events of one kind in frame f (-1: any frame).
  std::vector<json> of(const std::string& ev, int f = -1) const {
    std::vector<json> out;
    for (const auto& e : events)
      if (e["ev"] == ev && (f < 0 || e["f"] == f)) out.push_back(e);
    return out;
  }
  const json* image(const std::string& path, int f) const {
    for (const auto& e : events)
      if (e["ev"] == "image" && e["path"] == path && e["f"] == f) return &e;
    return nullptr;
  }
  int lastFrame() const {
    int f = 0;
    for (const auto& e : events) f = std::max(f, e["f"].get<int>());
    return f;
  }
};

// A headless run of the client; data is its data folder (default: a folder of its own). Its embedded
// servers take free ports unless told otherwise: the listed ones are the player's.
ClientTrace runClient(const std::string& name, const std::string& script, const fs::path& data = {},
                      const std::string& options = "", bool embeddedAnyPort = true) {
  ClientTrace run;
  run.dir = fs::temp_directory_path() / ("torvane-e2e-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(run.dir);
  std::ofstream(run.dir / "script.txt") << script;
  std::string cmd = "XDG_DATA_HOME='" + (data.empty() ? run.dir : data).string() + "' '" + TORVANE_CLIENT_EXE "' " +
                    options + (embeddedAnyPort ? " --embedded-any-port" : "") + " --headless --script '" +
                    (run.dir / "script.txt").string() + "' --trace '" + (run.dir / "trace.jsonl").string() +
                    "' --screenshot-dir '" + (run.dir / "shots").string() + "' > '" + (run.dir / "log.txt").string() +
                    "' 2>&1";
  int rc = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(run.dir / "trace.jsonl");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) run.events.push_back(json::parse(line));
  return run;
}

std::string log(const ClientTrace& r) {
  std::ifstream in(r.dir / "log.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool drewText(const ClientTrace& r, const std::string& text, int f) {
  for (const auto& e : r.of("text", f))
    if (e["text"] == text) return true;
  return false;
}

// The loopback ports of the build's built-in server list ("name:address:port:language" entries).
std::vector<uint16_t> listedLoopbackPorts() {
  std::vector<uint16_t> ports;
  std::stringstream list(TORVANE_BUILT_IN_SERVERS);
  for (std::string entry; std::getline(list, entry, ',');) {
    std::vector<std::string> f;
    std::stringstream fields(entry);
    for (std::string s; std::getline(fields, s, ':');) f.push_back(s);
    if (f.size() == 4 && f[1] == "127.0.0.1") ports.push_back(static_cast<uint16_t>(std::stoi(f[2])));
  }
  return ports;
}

// Another program's server on a loopback port: it listens and never accepts, so every connection
// that reached it is still queued when counted.
class PortHolder {
 public:
  explicit PortHolder(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      return;
    }
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~PortHolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool held() const { return fd_ >= 0; }
  // Connections that reached the port since the last call.
  int takeConnections() {
    int n = 0;
    for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++n) ::close(c);
    return n;
  }

 private:
  int fd_ = -1;
};

}  // namespace

// With the listed ports held by another program, a client started with --embedded-any-port never
// tries them: its servers start on free ports, it plays on both (a change of server through the
// chooser), and nothing ever reaches the holder. Without the flag the servers try the listed ports
// first, which is what the holder must see to show that it holds the right ones.
TEST(ClientRun, EmbeddedAnyPortNeverTouchesTheListedPorts) {
  const std::vector<uint16_t> ports = listedLoopbackPorts();
  ASSERT_FALSE(ports.empty()) << TORVANE_BUILT_IN_SERVERS;
  std::vector<std::unique_ptr<PortHolder>> holders;
  for (uint16_t p : ports) {
    holders.push_back(std::make_unique<PortHolder>(p));
    if (!holders.back()->held()) GTEST_SKIP() << "port " << p << " is in use by another program";
  }
  const std::string script =
      "frames 2\nkey F1\nframes 1\nkey Return\nframes 1\nkey Right\nkey Return\nframes 1\nkey F1\n"
      // Waited for from the frame of the key that changes the server: the login can answer within
      // the next frame, and a slow machine may take many.
      "waitfor -30 6000\nframes 2\nquit\n";
  ClientTrace r = runClient("any-port", script);
  ASSERT_EQ(r.exitCode, 0) << log(r);
  int logins = 0;
  for (const auto& e : r.of("recv")) logins += e["cmd"] == -30;
  EXPECT_EQ(logins, 2) << "played on both embedded servers\n" << log(r);
  EXPECT_EQ(log(r).find("busy"), std::string::npos) << "a listed port was tried\n" << log(r);
  for (size_t i = 0; i < ports.size(); ++i) EXPECT_EQ(holders[i]->takeConnections(), 0) << ports[i];

  ClientTrace listed = runClient("listed-port", "frames 2\nquit\n", {}, "", false);
  ASSERT_EQ(listed.exitCode, 0) << log(listed);
  EXPECT_NE(log(listed).find("port " + std::to_string(ports[0]) + " busy"), std::string::npos) << log(listed);
  for (size_t i = 0; i < ports.size(); ++i) EXPECT_EQ(holders[i]->takeConnections(), 0) << ports[i];
}

TEST(ClientRun, MenuButtonSitsBesideTheStatusPanel) {
  ClientTrace r = runClient("button", "frames 3\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << log(r);
  const json* panel = r.image("/mainimage/status_panel.png", 2);
  const json* autoMenu = r.image("/mainimage/auto_menu.png", 2);
  const json* button = r.image("/mainimage/modmenu.png", 2);
  ASSERT_TRUE(panel && autoMenu && button) << log(r);
  EXPECT_EQ((*button)["x"].get<int>(), (*panel)["w"].get<int>() - (*button)["w"].get<int>() / 2 + 20);
  EXPECT_EQ((*button)["y"].get<int>(), (*autoMenu)["h"].get<int>() / 2 + 18);
  EXPECT_EQ((*button)["anchor"], 0);
}

TEST(ClientRun, TapOnTheMenuButtonOpensTheDimmedGrid) {
  ClientTrace r = runClient("grid", "frames 2\ntap 170 44\nframes 1\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << log(r);
  int f = r.lastFrame();
  bool dimmed = false;
  for (const auto& e : r.of("fill", f))
    dimmed = dimmed || (e["rgb"] == "#000000" && e["a"] == 0.45 && e["w"] == 640 && e["h"] == 360);
  EXPECT_TRUE(dimmed);
  EXPECT_TRUE(r.image("/torvane/menu_bg.png", f));
  EXPECT_TRUE(r.image("/torvane/icon_phucloi.png", f));
  EXPECT_FALSE(r.image("/torvane/menu_bg.png", 1)) << "the grid opens on the release, not the press";
}

TEST(ClientRun, WelfareReplyOpensThePanelOnlyWhenAskedFor) {
  // An unasked 103 (a welfare message with one empty tab) only refreshes the lists; the tap on
  // "Phúc lợi" asks, and the server's reply opens the panel.
  ClientTrace r = runClient("welfare",
                            "frames 2\n"
                            "inject 103 00010004546162210000000100000001000000000000000000\n"
                            "waitfor 103 60\n"
                            "frames 2\n"
                            "tap 170 44\n"
                            "tap 352 180\n"
                            "waitfor 103 120\n"
                            "frames 2\n"
                            "quit\n");
  ASSERT_EQ(r.exitCode, 0) << log(r);
  auto recv = r.of("recv");
  int unasked = -1;
  for (const auto& e : recv)
    if (e["cmd"] == 103 && unasked < 0) unasked = e["f"].get<int>();
  ASSERT_GE(unasked, 0);
  EXPECT_FALSE(r.image("/torvane/phucloi_bg.png", unasked + 1)) << "an unasked reply opens nothing";
  bool asked = false;
  for (const auto& e : r.of("send")) asked = asked || (e["cmd"] == 103 && e["hex"] == "");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(r.image("/torvane/phucloi_bg.png", r.lastFrame()));
}

TEST(ClientRun, ClaimTapSendsTheMilestoneIndex) {
  // The second tab ("Nạp tích lũy") follows the first tab's three milestones in the server's list,
  // so its first milestone, which the demo character's top-up has reached, has index 3: neither its
  // row (0), its id (1) nor its tab's id (2).
  const std::string open = "frames 2\ntap 170 44\ntap 352 180\nwaitfor 103 120\nframes 2\ntap 157 141\nframes 2\n";
  ClientTrace first = runClient("claim-layout", open + "quit\n");
  ASSERT_EQ(first.exitCode, 0) << log(first);
  const int f = first.lastFrame();
  bool onSecondTab = false;
  for (const auto& e : first.of("text", f)) onSecondTab = onSecondTab || e["text"] == "Đã tích lũy: 150.000 Coin";
  ASSERT_TRUE(onSecondTab) << "the tap opens the second tab";
  const json* button = first.image("/torvane/btn_gold.png", f);
  ASSERT_TRUE(button) << "the demo character has a claimable milestone on the second tab";
  int x = (*button)["x"].get<int>() + (*button)["w"].get<int>() / 2;
  int y = (*button)["y"].get<int>() + (*button)["h"].get<int>() / 2;
  ClientTrace r = runClient(
      "claim", open + "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwaitfor 103 120\nframes 1\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << log(r);
  std::vector<std::string> claims;
  for (const auto& e : r.of("send"))
    if (e["cmd"] == 105) claims.push_back(e["hex"].get<std::string>());
  EXPECT_EQ(claims, std::vector<std::string>{"00000003"}) << log(r);
  // The server took the index for that milestone: its row no longer offers the claim.
  for (const auto& e : r.of("image", r.lastFrame()))
    EXPECT_FALSE(e["path"] == "/torvane/btn_gold.png" && e["y"] == (*button)["y"])
        << "the claimed row still offers its claim";
}

TEST(ClientRun, DemoTourShowsEveryViewAndTakesItsScreenshots) {
  std::ifstream in(TORVANE_DEMO_TOUR);
  std::stringstream tour;
  tour << in.rdbuf();
  ClientTrace r = runClient("tour", tour.str());
  ASSERT_EQ(r.exitCode, 0) << log(r);
  auto seen = [&](const std::string& path) {
    for (const auto& e : r.events)
      if (e["ev"] == "image" && e["path"] == path) return true;
    return false;
  };
  EXPECT_TRUE(seen("/torvane/menu_bg.png"));
  EXPECT_TRUE(seen("/torvane/phucloi_bg.png"));
  EXPECT_TRUE(seen("/torvane/bangtin_bg.png"));
  bool popup = false, emptyNews = false;
  for (const auto& e : r.events) {
    popup = popup ||
            (e["ev"] == "text" && e["font"] == "boldRed" && e["text"].get<std::string>().rfind("Số Lượng: ", 0) == 0);
    emptyNews = emptyNews || (e["ev"] == "text" && e["text"] == "Hiện chưa có tin tức nào.");
  }
  EXPECT_TRUE(popup) << "the item popup's quantity line";
  EXPECT_FALSE(emptyNews) << "the dev server has articles";
  for (const char* shot : {"1-game", "2-grid", "3-welfare", "4-item-popup", "5-news", "6-auto-menu", "7-hunt",
                           "8-hunt-later", "9-clan", "10-invitation", "11-server-chooser", "12-captcha"})
    EXPECT_TRUE(fs::exists(r.dir / "shots" / (std::string(shot) + ".png"))) << shot;
  // The chooser lists both servers, and the tour ends back on the game screen.
  int chooserFrame = -1;
  for (const auto& e : r.events)
    if (e["ev"] == "text" && e["text"] == "Torvane 2") chooserFrame = e["f"].get<int>();
  ASSERT_GE(chooserFrame, 0) << "the chooser was shown";
  EXPECT_LT(chooserFrame, r.lastFrame());
  EXPECT_TRUE(r.image("/mainimage/status_panel.png", r.lastFrame())) << "back in the game";
  // The captcha at the end: its creature, its picture and the two keys typed.
  bool picture = false, typed = false, creature = false;
  for (const auto& e : r.of("image", r.lastFrame()))
    picture = picture || e["path"].get<std::string>().rfind("/captcha/", 0) == 0;
  for (const auto& e : r.of("text", r.lastFrame())) typed = typed || e["text"] == "48---";
  for (const auto& e : r.of("region", r.lastFrame()))
    creature = creature || e["path"] == "/mainImage/myTexture2dmobCapcha.png";
  EXPECT_TRUE(picture) << "the captcha's picture";
  EXPECT_TRUE(typed) << "the typed keys above the creature";
  EXPECT_TRUE(creature) << "the creature, a frame of its strip";
  // The hunt: attacks, monsters that died, a bean eaten.
  auto count = [&](const char* ev, int cmd) {
    int n = 0;
    for (const auto& e : r.of(ev)) n += e["cmd"] == cmd;
    return n;
  };
  EXPECT_GT(count("send", -60), 3) << log(r);
  EXPECT_GT(count("recv", -64), 0) << "monsters died";
  EXPECT_GT(count("send", -43), 0) << "a bean was eaten";
}

TEST(ClientRun, BadScriptLineStopsWithItsNumber) {
  ClientTrace r = runClient("bad", "frames 1\nfly 3\n");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(log(r).find("line 2"), std::string::npos) << log(r);
}

TEST(ClientRun, AMenuSwitchSetInOneRunIsOnInTheNext) {
  ClientTrace probe = runClient("settings-probe", "frames 3\nquit\n");
  ASSERT_EQ(probe.exitCode, 0) << log(probe);
  const json* button = probe.image("/mainimage/auto_menu.png", 2);
  ASSERT_TRUE(button) << log(probe);
  const std::string openMenu = "tap " + std::to_string((*button)["x"].get<int>() + (*button)["w"].get<int>() / 2) +
                               " " + std::to_string((*button)["y"].get<int>() + (*button)["h"].get<int>() / 2) +
                               "\nframes 2\n";
  fs::path data = fs::temp_directory_path() / ("torvane-e2e-settings-data-" + std::to_string(::getpid()));
  fs::remove_all(data);

  // The second row of the automation menu is "Tàn sát".
  ClientTrace first = runClient("settings-1", "frames 2\n" + openMenu + "tap 40 63\nframes 2\nquit\n", data);
  ASSERT_EQ(first.exitCode, 0) << log(first);
  EXPECT_TRUE(drewText(first, "Tàn sát: Tắt", 5)) << "off by default";
  EXPECT_TRUE(drewText(first, "Tàn sát: Bật", first.lastFrame()));

  ClientTrace second = runClient("settings-2", "frames 2\n" + openMenu + "quit\n", data);
  ASSERT_EQ(second.exitCode, 0) << log(second);
  EXPECT_TRUE(drewText(second, "Tàn sát: Bật", second.lastFrame())) << log(second);

  ClientTrace fresh = runClient("settings-fresh", "frames 2\n" + openMenu + "quit\n");
  EXPECT_TRUE(drewText(fresh, "Tàn sát: Tắt", fresh.lastFrame())) << "another data folder has its own";
  fs::remove_all(data);
}

TEST(ClientRun, CommandLineErrorsAreClearAndQuick) {
  struct Case {
    const char* options;
    const char* says;
  } cases[] = {
      {"--frames -5", "not in range 0 to 2147483647"},
      {"--zoom 9", "not in range 1 to 4"},
      {"--server nowhere", "HOST:PORT"},
      {"--server 127.0.0.1:1", "cannot reach the game server at 127.0.0.1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    auto start = std::chrono::steady_clock::now();
    ClientTrace r = runClient("cli", "frames 1\nquit\n", {}, c.options);
    auto took = std::chrono::steady_clock::now() - start;
    std::string out = log(r);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_LT(out.size(), 400u) << "one short message";
    EXPECT_LT(took, std::chrono::seconds(5));
  }
}

TEST(ClientRun, F12SavesAScreenshotAndSaysWhereAndF3ShowsTheFrameOverlay) {
  fs::path pictures = fs::temp_directory_path() / ("torvane-e2e-pictures-" + std::to_string(::getpid()));
  fs::remove_all(pictures);
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  ClientTrace r = runClient("keys", "frames 2\nkey F12\nframes 1\nkey F3\nframes 130\nquit\n");
  ::unsetenv("XDG_PICTURES_DIR");
  ASSERT_EQ(r.exitCode, 0) << log(r);
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(pictures / "Torvane")) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].extension(), ".png");
  EXPECT_GT(fs::file_size(shots[0]), 1000u);
  EXPECT_TRUE(drewText(r, "Đã lưu ảnh: " + shots[0].string(), -1)) << "the top line says where";
  // The virtual clock moves 1000/60 ms a frame: 16 or 17 ms.
  bool overlay = false;
  for (const auto& e : r.of("text")) overlay = overlay || e["text"].get<std::string>().rfind("frame p50 1", 0) == 0;
  EXPECT_TRUE(overlay);
  EXPECT_FALSE(drewText(r, "Đã lưu ảnh: " + shots[0].string(), 1)) << "before the key";
  fs::remove_all(pictures);
}
