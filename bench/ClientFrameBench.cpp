// ClientFrameBench: frames of the real client, headless at 640 x 360 and zoom 2 against its embedded
// dev server, on the busiest screens: the welfare panel with an item popup, the news board scrolled
// down an article, and the game screen with five boss lines. Prints the frame time (p50, p99, and as
// a share of the 16.7 ms budget of a 60 Hz frame) and the text renders and texture creations per
// steady frame; fails when a steady frame renders a text or creates a texture, or a screen is not shown.
//
// torvane_client_bench [--frames=N] [--zoom=1-4] [--goals_out=PATH] [--figures_out=PATH]
#include <spdlog/spdlog.h>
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
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/toolkit/HostModTools.h"
#include "host/util/HostClock.h"
#include "tests/support/ContentNames.h"

namespace {

using TF = TorvaneFeatures;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kGoalShare = 0.25;  // p99 at most this share of the budget

struct Screen {
  const char* name;
  std::function<bool(ClientApp&)> open;  // puts the screen up; false when it did not come
  std::function<bool()> shown;           // still the screen it should be, after the frames
  // The texts of the screen that change with time, after a frame: a frame that changed them has to
  // render them, so it does not count as steady. Null when nothing changes.
  std::function<std::string()> changing;
};

struct Result {
  std::string name;
  double p50 = 0, p99 = 0, max = 0;      // ms
  double textRenders = 0, textures = 0;  // per steady frame
  int steadyFrames = 0;
  uint64_t changeRenders = 0;  // text renders in the frames that changed a text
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

// The elapsed-time text of every boss line: each changes once a second.
std::string bossTimes() {
  std::string key;
  for (int i = 0; i < HostModTools::bossList.size(); ++i)
    if (auto* b = dynamic_cast<ShowBoss*>(HostModTools::bossList[i].get()))
      key += ShowBoss::TimeText(HostClock::localTicks() - b->time) + "|";
  return key;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

Result measure(ClientApp& app, const Screen& s, int frames) {
  Result r;
  r.name = s.name;
  if (!s.open(app)) return r;
  for (int i = 0; i < 60; ++i) app.frame();  // warm-up: texts rendered, lines wrapped, buffers grown
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  std::string texts = s.changing ? s.changing() : std::string();
  uint64_t renders = 0, textures = 0;
  for (int i = 0; i < frames; ++i) {
    ClientApp::Stats before = app.stats();
    auto t0 = Clock::now();
    app.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    ClientApp::Stats after = app.stats();
    std::string now = s.changing ? s.changing() : std::string();
    const uint64_t rendered = after.textRenders - before.textRenders;
    if (now != texts) {
      r.changeRenders += rendered;
      texts = std::move(now);
      continue;
    }
    ++r.steadyFrames;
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
  return r;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, zoom = 2;
  std::string goalsOut, figuresOut;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0)
      frames = std::max(10, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--zoom=", 7) == 0)
      zoom = std::clamp(std::atoi(argv[i] + 7), 1, 4);
    else if (std::strncmp(argv[i], "--goals_out=", 12) == 0)
      goalsOut = argv[i] + 12;
    else if (std::strncmp(argv[i], "--figures_out=", 14) == 0)
      figuresOut = argv[i] + 14;
    else {
      std::cerr << "usage: torvane_client_bench [--frames=N] [--zoom=1-4] [--goals_out=PATH] [--figures_out=PATH]\n";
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
    const Screen screens[] = {
        {"welfare panel with an item popup", openWelfare,
         [] { return TF::view == TF::VIEW_PHUCLOI && TF::popupItem != nullptr; }, nullptr},
        {"news board, an article scrolled to its middle", openNews, [] { return TF::view == TF::VIEW_BANGTIN; },
         nullptr},
        {"game screen with 5 boss lines", bossLines, [] { return HostModTools::bossList.size() == 5; }, bossTimes},
    };
    for (const Screen& s : screens) results.push_back(measure(app, s, frames));
  }
  std::filesystem::remove_all(data, ec);

  std::ostringstream table;
  table << "| Screen (640 × 360, zoom " << zoom
        << ", headless) | Frame p50 | Frame p99 | p99 / 16.7 ms | Text renders / steady "
           "frame | "
           "Textures made / steady frame | Steady frames | Renders in frames that changed a text |\n"
           "|---|---|---|---|---|---|---|---|\n";
  double worstShare = 0;
  for (const Result& r : results) {
    if (!r.shown) {
      std::cerr << r.name << ": the screen did not show\n";
      code = 1;
      continue;
    }
    worstShare = std::max(worstShare, r.p99 / kBudgetMs);
    table << "| " << r.name << " | " << fixed(r.p50, 3) << " ms | " << fixed(r.p99, 3) << " ms | "
          << fixed(100 * r.p99 / kBudgetMs, 1) << " % | " << fixed(r.textRenders, 2) << " | " << fixed(r.textures, 2)
          << " | " << r.steadyFrames << " | " << r.changeRenders << " |\n";
    if (r.textRenders != 0 || r.textures != 0 || r.steadyFrames < frames / 2) {
      std::cerr << r.name << ": a steady frame renders texts or makes textures\n";
      code = 1;
    }
  }
  std::ostringstream goals;
  goals << "| Client headless frame, busiest screens, p99 | ≤ 25 % of 16.7 ms | " << fixed(100 * worstShare, 1)
        << " % (worst screen, " << frames << " frames each) | " << (worstShare <= kGoalShare ? "met" : "MISSED")
        << " |\n";
  bool zeros = code == 0;
  goals << "| Client steady frame: text renders and texture creations | 0 | "
        << (zeros ? "0 and 0 on every screen" : "not 0 (see above)") << " | " << (zeros ? "met" : "MISSED") << " |\n";
  std::cout << table.str() << "\n" << goals.str() << std::flush;
  // The goal rows and the table of figures, for bench.sh to put together.
  if (!goalsOut.empty()) std::ofstream(goalsOut) << goals.str();
  if (!figuresOut.empty()) std::ofstream(figuresOut) << table.str();
  return code;
}
