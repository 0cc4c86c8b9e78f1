// The quiet fuzz host on the recording backend.
#include "fuzz/FuzzSupport.h"

#include <spdlog/spdlog.h>

#include <map>
#include <string>
#include <utility>

#include "features/TorvaneFeatures.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/draw/RecordingBackend.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostItem.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostConnection.h"
#include "host/net/HostSession.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

// Builds one process-wide host that the fuzz targets share. The first FuzzHost::get() makes it and
// wires its clock, image sizes, connection and panel into the host's global state, which then
// points into Impl. A target calls reset() before each input, runs frames that also move the
// virtual clock, and reads back what was sent through fuzzSentCommands().
void fuzzQuiet() {
  spdlog::set_level(spdlog::level::off);
  HostLog::debugEnabled = false;
}

namespace {

// Serves every image of the hub and the screens at a fixed size; other paths are missing.
class SizedImages final : public HostImageLoader {
 public:
  void set(const std::string& path, int w, int h) { sizes_[path] = {w, h}; }
  // Fills in only the width and height; no file is opened. The path must match exactly, case
  // included, so /mainimage and /mainImage are different folders here. An unknown path returns
  // false and leaves out untouched.
  bool load(std::string_view path, HostImage& out) override {
    auto it = sizes_.find(std::string(path));
    if (it == sizes_.end()) return false;
    out.width = it->second.first;
    out.height = it->second.second;
    return true;
  }

 private:
  std::map<std::string, std::pair<int, int>> sizes_;
};

}  // namespace

// The backend must stay declared before g, which is constructed from it. The clock is a plain
// pointer to the object HostClock hands out and is not owned here.
struct FuzzHost::Impl {
  HostVirtualClock* clock = nullptr;
  SizedImages images;
  RecordingBackend backend;
  HostGraphics g{backend};
  TestConnection connection;
  HostPanel panel;
};

FuzzHost& FuzzHost::get() {
  static FuzzHost host;
  return host;
}

FuzzHost::FuzzHost() : impl(std::make_unique<Impl>()) {
  fuzzQuiet();
  Impl& i = *impl;
  // Time moves only through frame() and advance() from here on, so a run does not depend on the
  // machine's speed.
  i.clock = &HostClock::useVirtual();
  HostFont::useMetrics(nullptr);
  // This and the panel and connection below are raw pointers into Impl, so Impl has to live as
  // long as the host's globals use them.
  HostCanvas::useImageLoader(&i.images);
  HostCanvas::setSize(640, 360);
  HostCanvas::panel = &i.panel;
  HostSession::connection = &i.connection;
  HostPlatform::isDesktop = true;
  auto me = std::make_unique<HostCharacter>();
  me->name = "fuzz";
  me->charId = 1;
  me->mainTask = HostTask{5};
  // Gives the character away; me is null afterwards, so its fields are set before this.
  HostCharacter::setMe(std::move(me));
  // The path starts at the source tree, so the working directory of the run does not matter.
  HostItemTemplates::loadFile(std::string(TORVANE_SOURCE_DIR) + "/server/content/items.json");

  auto image = [&](const char* path, int w, int h) { i.images.set(path, w, h); };
  image("/mainimage/status_panel.png", 100, 40);
  image("/mainimage/auto_menu.png", 30, 20);
  image("/mainimage/modmenu.png", 24, 24);
  image("/torvane/menu_bg.png", 400, 100);
  image("/torvane/close.png", 20, 20);
  // Follows the grid table, so an icon added there gets a size without a new line here.
  for (const auto& e : TorvaneFeatures::grid) i.images.set(std::string(e.icon), 40, 40);
  image("/torvane/phucloi_bg.png", 415, 261);
  image("/phucloi/index0.png", 60, 20);
  image("/phucloi/index1.png", 60, 20);
  image("/phucloi/khungitem.png", 250, 60);
  image("/phucloi/btnItem.png", 30, 30);
  image("/torvane/btn_gold.png", 50, 20);
  image("/torvane/btn_grey.png", 50, 20);
  image("/phucloi/danhan.png", 50, 20);
  image("/torvane/bangtin_bg.png", 415, 261);
  image("/bangtin/index0.png", 60, 20);
  image("/bangtin/index1.png", 60, 20);
  image("/mainImage/myTexture2dfutherShip.png", 72, 95);
  image("/mainImage/taungam.png", 144, 79);
  // Comes last, so the game screen opens with the character, item data and images already in
  // place.
  HostGameScreen::gI().switchToMe();
}

// Copies the pointer state into the platform's button first, so both agree during the frame. The
// clock moves afterwards: the frame sees the old time, and 10 frames add 160 ms.
void FuzzHost::frame() {
  PlatformInput::primaryButtonHeld = HostCanvas::pointerDown;
  HostCanvas::frame(impl->g);
  impl->clock->advance(16);
}

void FuzzHost::advance(int64_t ms) { impl->clock->advance(ms); }

// Clears input and output state but does not rewind the clock or rebuild the character. Lists such
// as the clan board or the welfare tabs are left alone, so a target that uses them clears them
// itself.
void FuzzHost::reset() {
  impl->connection.sent.clear();
  HostCanvas::closeDialog();
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
  HostCanvas::clearKeyHold();
  HostCanvas::pointerDown = false;
  impl->panel.hideNow();
  if (HostCanvas::currentScreen != &HostGameScreen::gI()) HostGameScreen::gI().switchToMe();
}

// Copies the codes in the order they are stored, without payloads; the result stays valid after a
// reset.
std::vector<int8_t> fuzzSentCommands() {
  std::vector<int8_t> out;
  for (const auto& s : FuzzHost::get().impl->connection.sent) out.push_back(s.cmd);
  return out;
}

HostPanel& fuzzPanel() { return FuzzHost::get().impl->panel; }
