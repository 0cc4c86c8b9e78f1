// The art the build rasterised: every image the game names loads at every zoom level with one logical size.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "tests/sdl/SdlTestSupport.h"
#include "tests/support/TestHost.h"

namespace {

struct Art {
  const char* path;
  int w, h;  // logical px; 0 = any size
};

// Sizes the layouts rely on are fixed; the others only have to exist.
constexpr Art kArt[] = {
    {"/mainimage/modmenu.png", 0, 0},
    {"/torvane/menu_bg.png", 0, 0},
    {"/torvane/close.png", 0, 0},
    {"/torvane/phucloi_bg.png", 498, 313},
    {"/phucloi/index0.png", 0, 0},
    {"/phucloi/index1.png", 0, 0},
    {"/phucloi/khungitem.png", 0, 0},
    {"/phucloi/btnItem.png", 0, 0},
    {"/torvane/btn_gold.png", 0, 0},
    {"/torvane/btn_grey.png", 0, 0},
    {"/phucloi/danhan.png", 0, 0},
    {"/torvane/bangtin_bg.png", 498, 313},
    {"/bangtin/index0.png", 0, 0},
    {"/bangtin/index1.png", 0, 0},
    {"/torvane/icon_menuauto.png", 0, 0},
    {"/torvane/icon_tuido.png", 0, 0},
    {"/torvane/icon_phucloi.png", 0, 0},
    {"/torvane/icon_bangtin.png", 0, 0},
    {"/mainImage/myTexture2dfutherShip.png", 72, 95},
    {"/mainImage/taungam.png", 144, 79},
    {"/mainImage/myTexture2dmobCapcha.png", 40, 120},
    {"/mainimage/status_panel.png", 0, 0},
    {"/mainimage/auto_menu.png", 0, 0},
    {"/mainimage/button.png", 68, 26},
    {"/mainimage/button_focus.png", 68, 26},
    {"/mainimage/dialog_frame.png", 0, 0},
    {"/mainimage/panel_bg.png", 0, 0},
    {"/smallimage/101.png", 24, 24},
    {"/smallimage/154.png", 24, 24},
    {"/char/hero_0.png", 24, 40},
    {"/char/hero_3.png", 24, 40},
    {"/mob/1_0.png", 0, 0},
    {"/mob/5_1.png", 0, 0},
    {"/npc/0.png", 24, 42},
    {"/npc/9.png", 24, 42},
    {"/tiles/ground_top.png", 24, 24},
    {"/tiles/dirt.png", 24, 24},
    {"/bg/0.png", 640, 360},
    {"/bg/6.png", 640, 360},
    {"/effect/smoke_0.png", 32, 32},
    {"/effect/smoke_3.png", 32, 32},
};

TEST(SdlArt, EveryNamedImageLoadsAtEveryZoomWithOneLogicalSize) {
  for (const Art& a : kArt) {
    SCOPED_TRACE(a.path);
    int w1 = 0, h1 = 0;
    for (int z = 1; z <= 4; ++z) {
      auto b = headlessBackend(z, SdlImageLoader::builtResourceRoot());
      ASSERT_NE(b, nullptr);
      HostImage img;
      ASSERT_TRUE(b->images().load(a.path, img)) << "zoom " << z;
      if (z == 1) w1 = img.width, h1 = img.height;
      EXPECT_EQ(img.width, w1) << "zoom " << z;
      EXPECT_EQ(img.height, h1) << "zoom " << z;
    }
    if (a.w) {
      EXPECT_EQ(w1, a.w);
    }
    if (a.h) {
      EXPECT_EQ(h1, a.h);
    }
    // Everything fits the 640 x 360 screen of zoom 1.
    EXPECT_LE(w1, 640);
    EXPECT_LE(h1, 360);
  }
}

// The host's game screen through the real frame loop on the built art: its status panel and the
// automation tab are drawn over the world background.
TEST(SdlArt, GameScreenFrameDrawsTheHostImages) {
  TestHost host;
  auto b = headlessBackend(2, SdlImageLoader::builtResourceRoot(), 640, 360);
  ASSERT_NE(b, nullptr);
  HostCanvas::useImageLoader(&b->images());
  HostFont::useMetrics(&b->fonts());
  HostGraphics g(*b);
  HostCanvas::frame(g);
  constexpr uint32_t kWorld = 0x2B3F66;  // the host's world background colour
  EXPECT_EQ(b->pixel(600 * 2, 20 * 2), kWorld);
  EXPECT_NE(b->pixel(22 * 2, 23 * 2), kWorld);  // the portrait of the status panel
  EXPECT_NE(b->pixel(36 * 2, 56 * 2), kWorld);  // the automation tab below it
  ASSERT_NE(HostGameScreen::buttonImage, nullptr);
  EXPECT_EQ(HostGameScreen::buttonImage->width, 68);
  b->endFrame();
  HostFont::useMetrics(nullptr);
  HostCanvas::useImageLoader(nullptr);
}

// Every item of the server's content has its small image (its own art, or the generic item).
TEST(SdlArt, EveryItemIconOfTheContentLoads) {
  std::ifstream in(std::string(TORVANE_SOURCE_DIR) + "/server/content/items.json");
  if (!in) GTEST_SKIP() << "no server content in this tree";
  auto json = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  auto b = headlessBackend(2, SdlImageLoader::builtResourceRoot());
  ASSERT_NE(b, nullptr);
  int n = 0;
  for (const auto& item : json.value("items", nlohmann::json::array())) {
    if (!item.contains("iconId")) continue;
    HostImage img;
    std::string path = "/smallimage/" + std::to_string(item["iconId"].get<int>()) + ".png";
    EXPECT_TRUE(b->images().load(path, img)) << path;
    ++n;
  }
  EXPECT_GT(n, 0);
}

// Every captcha picture the server can set is art of the client, at the size the creature carries.
TEST(SdlArt, EveryCaptchaPictureOfTheContentLoads) {
  std::ifstream in(std::string(TORVANE_SOURCE_DIR) + "/server/content/captcha.json");
  if (!in) GTEST_SKIP() << "no captchas in this tree's content";
  auto json = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  auto b = headlessBackend(1, SdlImageLoader::builtResourceRoot());
  ASSERT_NE(b, nullptr);
  int n = 0;
  for (const auto& k : json.value("pictures", nlohmann::json::array())) {
    const std::string path = k.value("picture", "");
    HostImage img;
    ASSERT_TRUE(b->images().load(path, img)) << path;
    EXPECT_EQ(img.width, 60) << path;
    EXPECT_EQ(img.height, 20) << path;
    ++n;
  }
  EXPECT_GT(n, 1);
}

}  // namespace
