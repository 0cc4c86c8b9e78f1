// BenchHost: set-up of the host on the benchmark's backends.
#include "bench/BenchHost.h"

#include <memory>

#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostSession.h"
#include "features/FeatureHooks.h"

// Runs the host on in-memory backends by pointing its static hooks at the members of one
// BenchHost. The constructor prepares the images and the screen size before it makes a character
// and enters the game screen, and installs the feature hooks last. Those pointers are shared by
// the whole process, so only one instance can be in use at a time. A frame is drawn through g
// between beginFrame and endFrame.
bool BenchImageLoader::load(std::string_view path, HostImage& out) {
  auto it = sizes_.find(path);
  if (it == sizes_.end()) return false;
  out.width = it->second.first;
  out.height = it->second.second;
  // Each successful load takes a new number from 1 up, so loading one path twice yields two
  // distinct handles.
  out.native = nextTexture_++;
  return true;
}

namespace {

// The art at the sizes of a 960 x 540 screen: the windows at half the 1660 x 1044 reference.
void registerArt(BenchImageLoader& images) {
  images.set("/mainimage/status_panel.png", 160, 60);
  images.set("/mainimage/auto_menu.png", 48, 32);
  images.set("/mainimage/modmenu.png", 36, 36);
  images.set("/mainimage/button.png", 60, 24);
  images.set("/mainimage/button_focus.png", 60, 24);
  images.set("/torvane/menu_bg.png", 600, 150);
  images.set("/torvane/close.png", 30, 30);
  // Icon paths come from the feature grid itself, so an entry added there is served without a
  // change here.
  for (const auto& e : TorvaneFeatures::grid) images.set(e.icon, 64, 64);
  images.set("/torvane/phucloi_bg.png", 830, 522);
  images.set("/phucloi/index0.png", 150, 40);
  images.set("/phucloi/index1.png", 150, 40);
  images.set("/phucloi/khungitem.png", 520, 90);
  images.set("/phucloi/btnItem.png", 48, 48);
  images.set("/torvane/btn_gold.png", 110, 36);
  images.set("/torvane/btn_grey.png", 110, 36);
  images.set("/phucloi/danhan.png", 110, 36);
  images.set("/torvane/bangtin_bg.png", 830, 522);
  images.set("/bangtin/index0.png", 150, 40);
  images.set("/bangtin/index1.png", 150, 40);
  images.set("/mainImage/myTexture2dfutherShip.png", 72, 95);
  images.set("/mainImage/taungam.png", 144, 79);
}

}  // namespace

BenchHost::BenchHost() : clock(HostClock::useVirtual()) {
  HostFont::useMetrics(nullptr);
  registerArt(images);
  HostCanvas::useImageLoader(&images);
  HostCanvas::setSize(kWidth, kHeight);
  HostCanvas::panel = &panel;
  HostSession::connection = &connection;
  HostPlatform::isDesktop = true;
  auto me = std::make_unique<HostCharacter>();
  me->name = "tester";
  me->mainTask = HostTask{5};
  HostCharacter::setMe(std::move(me));
  HostGameScreen::gI().switchToMe();
  HostGameScreen::loadImages();

  FeatureHooks::install(HostHooks::table());
}

// This body runs before the members are destroyed, so the host's static pointers are cleared while
// the panel, connection and loader still exist.
BenchHost::~BenchHost() {
  FeatureHooks::uninstall(HostHooks::table());
  HostDispatcher::unregisterAll();
  HostDispatcher::clearPending();
  HostSession::connection = nullptr;
  HostCanvas::panel = nullptr;
  HostCanvas::useImageLoader(nullptr);
  HostClock::use(nullptr);
}

void BenchHost::beginFrame() { g.beginFrame(HostCanvas::width, HostCanvas::height); }

void BenchHost::endFrame() {
  backend.endFrame();
  HostCanvas::endFrame();
  // The clock moves last, so calls within a frame see one time; 60 frames make 60 * 16 = 960 ms.
  clock.advance(kFrameMillis);
}
