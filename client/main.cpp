// The torvane client executable. For now it runs the host frame loop on the test backends for a few
// frames, on the game screen with a player past the tutorial, and prints what each frame drew.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "client/Wiring.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/draw/RecordingBackend.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostConnection.h"
#include "host/net/HostSession.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

namespace {

// Sizes of the images the demo frames use; every other image is missing.
class DemoImages final : public HostImageLoader {
public:
  bool load(std::string_view path, HostImage& out) override {
    static const std::map<std::string, std::pair<int, int>, std::less<>> sizes = {
        {"/mainimage/status_panel.png", {180, 44}}, {"/mainimage/auto_menu.png", {40, 40}},
        {"/mainimage/modmenu.png", {36, 36}},       {"/torvane/menu_bg.png", {420, 120}},
        {"/torvane/close.png", {22, 22}},           {"/torvane/icon_menuauto.png", {56, 56}},
        {"/torvane/icon_tuido.png", {56, 56}},      {"/torvane/icon_phucloi.png", {56, 56}},
        {"/torvane/icon_bangtin.png", {56, 56}}};
    auto it = sizes.find(path);
    if (it == sizes.end()) return false;
    out.width = it->second.first;
    out.height = it->second.second;
    return true;
  }
};

const char* kindName(DrawCall::Kind k) {
  switch (k) {
    case DrawCall::Fill: return "fill";
    case DrawCall::Image: return "image";
    case DrawCall::Region: return "region";
    case DrawCall::Text: return "text";
    case DrawCall::Clip: return "clip";
    case DrawCall::Icon: return "icon";
  }
  return "?";
}

void print(int frame, const RecordingBackend& backend) {
  std::printf("frame %d: %zu calls\n", frame, backend.calls.size());
  for (const auto& c : backend.calls) {
    std::printf("  %-6s x=%d y=%d", kindName(c.kind), c.x, c.y);
    if (c.kind == DrawCall::Fill || c.kind == DrawCall::Clip) std::printf(" w=%d h=%d", c.w, c.h);
    if (c.kind == DrawCall::Fill) std::printf(" rgb=#%06X a=%.2f", c.rgb, static_cast<double>(c.alpha));
    if (!c.path.empty()) std::printf(" %s", c.path.c_str());
    if (c.kind == DrawCall::Text) std::printf(" \"%s\" font=%s", c.text.c_str(), std::string(fontRoleName(c.font)).c_str());
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Torvane client"};
  int frames = 3;
  bool debug = false;
  bool tapMenu = true;
  app.add_option("--frames", frames, "Number of frames to run")->check(CLI::Range(1, 100000));
  app.add_flag("--debug", debug, "Show debug output");
  app.add_flag("!--no-tap", tapMenu, "Do not tap the menu button in the second frame");
  CLI11_PARSE(app, argc, argv);
  HostLog::debugEnabled = debug;

  HostClock::useVirtual();
  DemoImages images;
  HostCanvas::useImageLoader(&images);
  HostCanvas::setSize(640, 360);
  HostPanel panel;
  HostCanvas::panel = &panel;
  TestConnection connection;
  HostSession::connection = &connection;
  auto me = std::make_unique<HostCharacter>();
  me->name = "demo";
  me->mainTask = HostTask{12};
  HostCharacter::setMe(std::move(me));
  Wiring::install();
  HostGameScreen::gI().switchToMe();

  RecordingBackend backend;
  HostGraphics g(backend);
  for (int f = 0; f < frames; ++f) {
    if (tapMenu && f == 1) HostCanvas::onPointerPressed(180 - 18 + 20 + 4, 20 + 18 + 4);
    if (tapMenu && f == 2) HostCanvas::onPointerReleased(180 - 18 + 20 + 4, 20 + 18 + 4);
    HostCanvas::frame(g);
    print(f, backend);
  }
  for (const auto& s : connection.sent) std::printf("sent %d (%zu bytes)\n", s.cmd, s.payload.size());
  return 0;
}
