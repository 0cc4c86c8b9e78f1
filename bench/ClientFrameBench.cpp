// ClientFrameBench: frames of the real client, headless at 640 x 360 and zoom 2 against its embedded
// dev server, on the busiest screens: the welfare panel with an item popup, the news board scrolled
// down an article, and the game screen with five boss lines. Prints the frame time (p50, p99, and as
// a share of the 16.7 ms budget of a 60 Hz frame) and the text renders and texture creations per
// steady frame; fails when a steady frame renders a text or creates a texture, or a screen is not shown.
//
// torvane_client_bench [--frames=N] [--zoom=1-4] [--goals_out=PATH] [--figures_out=PATH]
#include <fcntl.h>
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "automation/ShowBoss.h"
#include "client/ClientApp.h"
#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/game/HostCombat.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostWorldView.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/platform/HostEntry.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostClock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ContentNames.h"
#include "tests/support/CrowdedMap.h"

namespace {

using TF = TorvaneFeatures;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kGoalShare = 0.25;       // p99 at most this share of the budget
constexpr double kCrowdGoalShare = 0.15;  // the crowded map's p99
constexpr double kOffScreenGoal = 1.2;    // 600 monsters, 60 on screen, against 60
constexpr double kColdStartGoal = 2.0;    // the client's start against the bare program's
constexpr size_t kQuietScreens = 3;       // the screens before the crowded map's two

uint64_t gRequestsSent = 0;  // requests the client sent, counted through the host's hook

struct Screen {
  const char* name;
  std::function<bool(ClientApp&)> open;  // puts the screen up; false when it did not come
  std::function<bool()> shown;           // still the screen it should be, after the frames
  // The texts of the screen that change with time, after a frame: a frame that changed them has to
  // render them, so it does not count as steady. Null when nothing changes.
  std::function<std::string()> changing;
  // Input before frame i of the measured ones (the crowd's attacks); null for none.
  std::function<void(int)> input;
  // Frames until everything the screen shows has been drawn once; null for 60 frames. False when
  // something never showed.
  std::function<bool(ClientApp&)> warmUp;
  // No frame of it may allocate on the game thread once warmed up, whatever it changed or sent.
  bool allocatesNothing = false;
};

struct Result {
  std::string name;
  double p50 = 0, p99 = 0, max = 0;      // ms
  double textRenders = 0, textures = 0;  // per steady frame
  int steadyFrames = 0;
  uint64_t changeRenders = 0;      // text renders in the frames that changed a text
  uint64_t allocations = 0;        // the game thread's heap allocations over all measured frames
  uint64_t steadyAllocations = 0;  // of those, in the steady frames
  int requestFrames = 0;           // frames that sent a request (an attack)
  bool allocatesNothing = false;   // the screen's goal: no allocation in any frame
  int drawnMonsters = 0;           // monsters the world view drew in the last frame; -1 when not a map
  size_t monsters = 0;             // monsters the client knows on its map
  bool shown = false;
};

void tap(ClientApp& app, int x, int y) {
  HostCanvas::onPointerPressed(x, y);
  app.frame();
  HostCanvas::onPointerReleased(x, y);
  app.frame();
}

// Frames until the server's reply has come and been dispatched and the screen shows it (bounded by
// 10 s of the steady clock, not by a frame count: a fast frame leaves the reply less time per frame).
template <class Shown>
void settle(ClientApp& app, Shown shown) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    app.frame();
    if (HostDispatcher::pendingCount() == 0 && i > 30 && shown()) break;
  }
}

void backToGame(ClientApp& app) {
  TF::closeView();
  HostCanvas::onPointerMoved(0, 0);
  app.frame();
}

bool openWelfare(ClientApp& app) {
  backToGame(app);
  tap(app, 170, 44);   // the menu button
  tap(app, 352, 180);  // "Phúc lợi": request 103, the panel opens on the reply
  settle(app, [] { return TF::view == TF::VIEW_PHUCLOI; });
  HostCanvas::onPointerMoved(252, 135);  // over the first reward item: its popup shows
  app.frame();
  return TF::view == TF::VIEW_PHUCLOI && TF::popupItem != nullptr;
}

bool openNews(ClientApp& app) {
  backToGame(app);
  tap(app, 170, 44);
  tap(app, 419, 180);  // "Bảng tin": request 104
  settle(app, [] { return TF::view == TF::VIEW_BANGTIN; });
  if (TF::view != TF::VIEW_BANGTIN) return false;
  // The longest article, scrolled to its middle.
  size_t longest = 0;
  for (size_t i = 0; i < TF::bangTin.size(); ++i)
    if (TF::bangTin[i].info.size() > TF::bangTin[longest].info.size()) longest = i;
  TF::selectNews(static_cast<int>(longest));
  app.frame();
  const int room = std::max(0, TF::newsContentHeight() - TF::newsLayout().th);
  TF::scrollY = room / 2;
  TF::NewsLayout l = TF::newsLayout();
  HostCanvas::onPointerMoved(l.tx + 10, l.ty + 10);
  app.frame();
  return TF::view == TF::VIEW_BANGTIN;
}

bool bossLines(ClientApp& app) {
  backToGame(app);
  HostModTools::showBossNotifications = true;
  std::vector<std::string> maps;
  for (const std::string& m : HostModTools::mapNames)
    if (!m.empty()) maps.push_back(m);
  if (maps.empty()) maps = {ContentNames::kMaps[0]};
  // One of them on the current map, so its line is drawn in the current map's colour.
  const std::string here = HostTileMap::mapName.empty() ? maps[0] : HostTileMap::mapName;
  const auto& bosses = ContentNames::kBosses;
  for (int i = 0; i < 5; ++i) {
    const std::string& map = i == 0 ? here : maps[static_cast<size_t>(i) % maps.size()];
    HostModTools::onVipChat(std::string("BOSS ") + bosses[static_cast<size_t>(i)] + " vừa xuất hiện tại " + map +
                            " khu vực " + std::to_string(i * 3));
    for (int f = 0; f < 30; ++f) app.frame();  // the lines arrive half a second apart
  }
  return HostModTools::bossList.size() == 5;
}

bool crowdedMap(ClientApp& app) {
  backToGame(app);
  return CrowdedMap::putUp(app);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

Result measure(ClientApp& app, const Screen& s, int frames) {
  Result r;
  r.name = s.name;
  r.allocatesNothing = s.allocatesNothing;
  if (!s.open(app)) return r;
  // Warm-up: texts rendered, lines wrapped, buffers grown.
  if (!s.warmUp) {
    for (int i = 0; i < 60; ++i) app.frame();
  } else if (!s.warmUp(app)) {
    return r;
  }
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  std::string texts = s.changing ? s.changing() : std::string();
  uint64_t renders = 0, textures = 0;
  for (int i = 0; i < frames; ++i) {
    if (s.input) s.input(i);
    ClientApp::Stats before = app.stats();
    const uint64_t sentBefore = gRequestsSent;
    // The game thread's own: the embedded server's and the connection's threads allocate as they like.
    const uint64_t allocatedBefore = AllocationCounter::nowOnThisThread().count;
    auto t0 = Clock::now();
    app.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    const uint64_t allocated = AllocationCounter::nowOnThisThread().count - allocatedBefore;
    r.allocations += allocated;
    ClientApp::Stats after = app.stats();
    std::string now = s.changing ? s.changing() : std::string();
    const uint64_t rendered = after.textRenders - before.textRenders;
    // A frame that changed a text has to render it. One that sent a request (an attack) or showed a
    // new damage number is steady all the same: it renders nothing and allocates nothing.
    r.requestFrames += gRequestsSent != sentBefore ? 1 : 0;
    if (now != texts) {
      if (now != texts) r.changeRenders += rendered;
      texts = std::move(now);
      continue;
    }
    ++r.steadyFrames;
    r.steadyAllocations += allocated;
    renders += rendered;
    textures += after.textTexturesCreated - before.textTexturesCreated +
                static_cast<uint64_t>(after.imageTexturesCreated - before.imageTexturesCreated);
  }
  r.p50 = percentile(ms, 0.50);
  r.p99 = percentile(ms, 0.99);
  r.max = *std::max_element(ms.begin(), ms.end());
  r.textRenders = r.steadyFrames ? static_cast<double>(renders) / r.steadyFrames : 0;
  r.textures = r.steadyFrames ? static_cast<double>(textures) / r.steadyFrames : 0;
  r.shown = s.shown();
  r.drawnMonsters = HostEntry::runsGame() && TF::view == TF::VIEW_NONE ? HostWorldView::monstersDrawn : -1;
  r.monsters = HostGameScreen::monsters.size();
  return r;
}

// [The cold start] Milliseconds from the spawn of a program to its exit; negative when it could not be
// started or failed. Its output goes nowhere.
double runMs(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (err != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct ColdStart {
  double client = -1, bare = -1;  // medians, ms
  int runs = 0;
};

// The client from its start to its first frame of the game screen (headless, it logs in on its
// embedded server before the first frame), and the bare program, in turn, runs times each.
ColdStart coldStarts(int runs) {
  ColdStart c;
  std::vector<double> client, bare;
  for (int i = 0; i < runs; ++i) {
    const double b = runMs({TORVANE_BARE_FRAME_EXE});
    const double a = runMs({TORVANE_CLIENT_EXE, "--headless", "--frames=1", "--embedded-any-port"});
    if (a < 0 || b < 0) return c;
    client.push_back(a), bare.push_back(b);
  }
  c.runs = runs;
  c.client = percentile(client, 0.5);
  c.bare = percentile(bare, 0.5);
  return c;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, zoom = 2, coldRuns = 7;
  std::string goalsOut, figuresOut;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0)
      frames = std::max(10, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--cold_starts=", 14) == 0)
      coldRuns = std::max(0, std::atoi(argv[i] + 14));
    else if (std::strncmp(argv[i], "--zoom=", 7) == 0)
      zoom = std::clamp(std::atoi(argv[i] + 7), 1, 4);
    else if (std::strncmp(argv[i], "--goals_out=", 12) == 0)
      goalsOut = argv[i] + 12;
    else if (std::strncmp(argv[i], "--figures_out=", 14) == 0)
      figuresOut = argv[i] + 14;
    else {
      std::cerr << "usage: torvane_client_bench [--frames=N] [--zoom=1-4] [--cold_starts=N] [--goals_out=PATH] "
                   "[--figures_out=PATH]\n";
      return 2;
    }
  }
  spdlog::set_level(spdlog::level::warn);  // the client's and the server's start-up lines
  // The client's records go to a folder of this run, not the user's.
  std::error_code ec;
  const auto data = std::filesystem::temp_directory_path(ec) / ("torvane-client-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data, ec);
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);

  ClientOptions o;
  o.headless = true;
  o.embeddedAnyPort = true;  // the listed ports are the player's
  o.width = 640;
  o.height = 360;
  o.zoom = zoom;
  std::string error;
  int code = 0;
  std::vector<Result> results;
  {
    ClientApp app(o);
    if (!app.start(error)) {
      std::cerr << "the client did not start: " << error << "\n";
      std::filesystem::remove_all(data, ec);
      return 1;
    }
    app.frame();
    auto& sentHook = HostHooks::table().requestSent;
    sentHook = [inner = sentHook](const HostMessage& m) {
      ++gRequestsSent;
      if (inner) inner(m);
    };
    const Screen screens[] = {
        {"welfare panel with an item popup", openWelfare,
         [] { return TF::view == TF::VIEW_PHUCLOI && TF::popupItem != nullptr; }, CrowdedMap::changingTexts, nullptr,
         nullptr, false},
        {"news board, an article scrolled to its middle", openNews, [] { return TF::view == TF::VIEW_BANGTIN; },
         CrowdedMap::changingTexts, nullptr, nullptr, false},
        {"game screen with 5 boss lines", bossLines, [] { return HostModTools::bossList.size() == 5; },
         CrowdedMap::changingTexts, nullptr, nullptr, true},
        {"crowded map: 60 monsters fighting, 20 players walking, 100 ground items", crowdedMap, CrowdedMap::shows,
         CrowdedMap::changingTexts, CrowdedMap::strike, CrowdedMap::warmUp, true},
        {"the same map with 600 monsters, 60 of them on screen", CrowdedMap::addFar, CrowdedMap::shows,
         CrowdedMap::changingTexts, CrowdedMap::strike, CrowdedMap::warmUp, true},
    };
    for (const Screen& s : screens) results.push_back(measure(app, s, frames));
  }
  std::filesystem::remove_all(data, ec);

  std::ostringstream table;
  table << "| Screen (640 × 360, zoom " << zoom
        << ", headless) | Frame p50 | Frame p99 | p99 / 16.7 ms | Text renders / steady "
           "frame | "
           "Textures made / steady frame | Steady frames | Renders in frames that changed a text | Heap "
           "allocations / frame (game thread) | Monsters drawn / known |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n";
  double worstShare = 0;
  bool quietZeros = true, crowdZeros = true;
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    const bool crowd = i >= kQuietScreens;
    if (!r.shown) {
      std::cerr << r.name << ": the screen did not show\n";
      code = 1;
      (crowd ? crowdZeros : quietZeros) = false;
      continue;
    }
    if (!crowd) worstShare = std::max(worstShare, r.p99 / kBudgetMs);
    table << "| " << r.name << " | " << fixed(r.p50, 3) << " ms | " << fixed(r.p99, 3) << " ms | "
          << fixed(100 * r.p99 / kBudgetMs, 1) << " % | " << fixed(r.textRenders, 2) << " | " << fixed(r.textures, 2)
          << " | " << r.steadyFrames << " | " << r.changeRenders << " | "
          << fixed(static_cast<double>(r.allocations) / frames, 2) << " | "
          << (r.drawnMonsters < 0 ? std::string("—")
                                  : std::to_string(r.drawnMonsters) + " / " + std::to_string(r.monsters))
          << " |\n";
    if (r.textRenders != 0 || r.textures != 0 || r.steadyFrames < frames / 4) {
      std::cerr << r.name << ": a steady frame renders texts or makes textures (" << r.textRenders * r.steadyFrames
                << " renders, " << r.textures * r.steadyFrames << " textures in " << r.steadyFrames
                << " steady frames)\n";
      code = 1;
      (crowd ? crowdZeros : quietZeros) = false;
    }
    if (r.allocatesNothing && r.allocations != 0) {
      std::cerr << r.name << ": " << r.allocations << " heap allocations on the game thread in " << frames
                << " frames (" << r.steadyAllocations << " in the " << r.steadyFrames << " steady ones)\n";
      code = 1;
    }
  }
  std::ostringstream goals;
  goals << "| Client headless frame, busiest screens, p99 | ≤ 25 % of 16.7 ms | " << fixed(100 * worstShare, 1)
        << " % (worst screen, " << frames << " frames each) | " << (worstShare <= kGoalShare ? "met" : "MISSED")
        << " |\n";
  goals << "| Client steady frame: text renders and texture creations | 0 | "
        << (quietZeros ? "0 and 0 on every screen" : "not 0 (see above)") << " | " << (quietZeros ? "met" : "MISSED")
        << " |\n";
  if (results.size() == kQuietScreens + 2 && results[kQuietScreens].shown && results[kQuietScreens + 1].shown) {
    const Result& crowd = results[kQuietScreens];
    const Result& far = results[kQuietScreens + 1];
    const double share = crowd.p99 / kBudgetMs;
    goals << "| Client crowded map (60 monsters fighting, 20 players walking, 100 ground items, damage numbers), p99 "
             "| ≤ 15 % of 16.7 ms | "
          << fixed(crowd.p99, 3) << " ms = " << fixed(100 * share, 1) << " % | "
          << (share <= kCrowdGoalShare ? "met" : "MISSED") << " |\n";
    goals << "| Client crowded map: text renders and texture creations in frames where no text changed | 0 | "
          << (crowdZeros ? "0 and 0 (" + std::to_string(crowd.steadyFrames + far.steadyFrames) + " such frames)"
                         : std::string("not 0 (see above)"))
          << " | " << (crowdZeros ? "met" : "MISSED") << " |\n";
    const uint64_t all = crowd.allocations + far.allocations;
    const int requests = crowd.requestFrames + far.requestFrames;
    goals << "| Client crowded map: heap allocations per frame on the game thread, warmed up | 0 | " << all
          << " in all " << 2 * frames << " frames, " << requests
          << " of them sent an attack, others showed new damage numbers | " << (all == 0 ? "met" : "MISSED") << " |\n";
    const Result& boss = results[kQuietScreens - 1];
    goals << "| Client game screen with 5 boss lines: heap allocations per frame on the game thread | 0 | "
          << boss.allocations << " in " << frames << " frames, " << frames - boss.steadyFrames
          << " of them rendered a line's new second | " << (boss.shown && boss.allocations == 0 ? "met" : "MISSED")
          << " |\n";
    const double ratio = far.p50 / crowd.p50;
    goals << "| Client crowded map, 600 monsters (60 on screen) / 60 monsters, frame p50 | ≤ 1.2 | "
          << fixed(far.p50, 3) << " ms / " << fixed(crowd.p50, 3) << " ms = " << fixed(ratio, 3) << " (p99 "
          << fixed(far.p99 / crowd.p99, 3) << ") | " << (ratio <= kOffScreenGoal ? "met" : "MISSED") << " |\n";
  } else {
    goals << "| Client crowded map | shown | the crowded map did not show | MISSED |\n";
  }
  if (coldRuns > 0) {
    const ColdStart cold = coldStarts(coldRuns);
    if (cold.runs == 0) {
      std::cerr << "cold start: the client or the bare program did not run to its end\n";
      code = 1;
      goals << "| Client cold start to the game screen / a bare SDL program's first frame | ≤ 2 | did not run | MISSED "
               "|\n";
    } else {
      const double ratio = cold.client / cold.bare;
      goals << "| Client cold start to the game screen (embedded server, login) / a bare SDL program's first frame, "
               "median of "
            << cold.runs << " | ≤ 2 | " << fixed(cold.client, 1) << " ms / " << fixed(cold.bare, 1)
            << " ms = " << fixed(ratio, 2) << " | " << (ratio <= kColdStartGoal ? "met" : "MISSED") << " |\n";
    }
  }
  std::cout << table.str() << "\n" << goals.str() << std::flush;
  // The goal rows and the table of figures, for bench.sh to put together.
  if (!goalsOut.empty()) std::ofstream(goalsOut) << goals.str();
  if (!figuresOut.empty()) std::ofstream(figuresOut) << table.str();
  return code;
}
