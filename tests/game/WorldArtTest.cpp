// The world view on the built art: every picture it names exists, and a frame shows the map's
// backdrop, its ground and the figures instead of the plain background.
#include "host/draw/HostFont.h"
#include "host/sdl/SdlBackend.h"
#include "host/sdl/SdlImageLoader.h"
#include "tests/game/GameTestHost.h"

namespace {

struct ArtHost : GameHost {
  ArtHost() {
    SdlBackendConfig c;
    c.width = 640, c.height = 360, c.zoom = 1, c.headless = true;
    c.resourceRoot = SdlImageLoader::builtResourceRoot();
    sdl = SdlBackend::create(c);
    if (!sdl) return;
    HostCanvas::useImageLoader(&sdl->images());
    HostFont::useMetrics(&sdl->fonts());
    g = std::make_unique<HostGraphics>(*sdl);
  }
  ~ArtHost() {
    HostFont::useMetrics(nullptr);
    HostCanvas::useImageLoader(nullptr);
  }
  void sdlFrame() {
    HostCanvas::frame(*g);
    clock.advance(16);
  }
  std::unique_ptr<SdlBackend> sdl;
  std::unique_ptr<HostGraphics> g;
};

TEST(WorldArt, EveryPictureTheWorldNamesIsBuilt) {
  ArtHost host;
  ASSERT_NE(host.sdl, nullptr);
  const char* paths[] = {"/tiles/ground_top.png",
                         "/tiles/dirt.png",
                         "/char/hero_0.png",
                         "/char/hero_1.png",
                         "/char/hero_2.png",
                         "/char/hero_3.png",
                         "/effect/smoke_0.png",
                         "/effect/smoke_3.png",
                         "/mob/1_0.png",
                         "/mob/5_1.png",
                         "/npc/7.png",
                         "/bg/0.png",
                         "/bg/6.png",
                         "/mainimage/panel_bg.png"};
  for (const char* p : paths) EXPECT_NE(HostCanvas::loadImage(p), nullptr) << p;
}

TEST(WorldArt, AFrameShowsTheBackdropTheGroundAndThePlayer) {
  ArtHost host;
  ASSERT_NE(host.sdl, nullptr);
  host.sdlFrame();
  host.sdlFrame();
  constexpr uint32_t kPlain = 0x2B3F66;  // the host's background before a map
  EXPECT_NE(host.sdl->pixel(600, 200), kPlain);
  // The ground row's grass (green above brown) spans the screen.
  for (int x : {5, 320, 630}) {
    uint32_t grass = host.sdl->pixel(x, GameHost::kGroundY - HostGameScreen::cameraY + 2);
    EXPECT_GT((grass >> 8) & 0xFF, (grass >> 16) & 0xFF) << x;
  }
  // The player stands at x 200: its body differs from what is beside it.
  int feet = GameHost::kGroundY - HostGameScreen::cameraY;
  EXPECT_NE(host.sdl->pixel(200, feet - 20), host.sdl->pixel(260, feet - 20));
  host.sdl->endFrame();
}

}  // namespace
