// Images on the SDL backend: logical paths into the zoom folder, logical sizes, missing files, small
// images by id, and frames saved as PNG.
#include <gtest/gtest.h>

#include <fstream>

#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

// The loader gets a null renderer and the test puts nothing under /res, so only the mapping from
// path to file name is checked. The first five cases cover lower case, doubled, missing and
// backward slashes.
TEST(SdlImages, ResolvesLogicalPathsIntoTheZoomFolderInLowerCase) {
  SdlImageLoader loader(nullptr, "/res", 3);
  struct Case {
    const char* path;
    const char* file;  // "" = refused
  } cases[] = {
      {"/torvane/close.png", "/res/x3/torvane/close.png"},
      {"/mainImage/myTexture2dfutherShip.png", "/res/x3/mainimage/mytexture2dfuthership.png"},
      {"/mainimage/status_panel.png", "/res/x3/mainimage/status_panel.png"},
      {"phucloi//btnItem.png", "/res/x3/phucloi/btnitem.png"},
      {"\\bangtin\\index0.png", "/res/x3/bangtin/index0.png"},
      // Nothing may lead out of the resource folder.
      {"/../etc/passwd", ""},
      {"/torvane/../../secret.png", ""},
      {"/./close.png", ""},
      {"C:/close.png", ""},
      {"", ""},
      {"///", ""},
  };
  // A refused path resolves to an empty string. The raw path is printed on failure, since several
  // refused cases share that same result.
  for (const auto& c : cases) EXPECT_EQ(loader.resolve(c.path), c.file) << c.path;
}

// The same 68 x 26 art is made and loaded at each zoom. At zoom 3 the texture is 204 x 78 pixels
// while the image still reports 68 x 26, which is what layout code works in.
TEST(SdlImages, LogicalSizeIsThePixelSizeOverTheZoom) {
  TempResources res;
  for (int z = 1; z <= 4; ++z) {
    SCOPED_TRACE(z);
    res.png("mainimage/button.png", 68, 26, z, [](int, int) { return 0xFFC89B3Cu; });
    // A new backend for each zoom starts its own count of textures, so the count is 1 on every
    // pass.
    auto b = headlessBackend(z, res.root.string());
    ASSERT_NE(b, nullptr);
    HostImage img;
    ASSERT_TRUE(b->images().load("/mainImage/Button.png", img));
    EXPECT_EQ(img.width, 68);
    EXPECT_EQ(img.height, 26);
    // The texture pointer is kept as an integer in native, and 0 means there is no texture.
    EXPECT_NE(img.native, 0u);
    int tw = 0, th = 0;
    // The size is asked of SDL itself, as the image only holds the logical one.
    SDL_QueryTexture(reinterpret_cast<SDL_Texture*>(img.native), nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 68 * z);
    EXPECT_EQ(th, 26 * z);
    EXPECT_EQ(b->stats().imageTexturesCreated, 1);
  }
}

// One img goes through all the failed loads, so a load that set native before failing would show
// up in the check after them.
TEST(SdlImages, MissingOrGarbledFilesAreMissingImages) {
  TempResources res;
  // An ofstream does not create folders, so the zoom folder has to exist first.
  std::filesystem::create_directories(res.root / "x1" / "torvane");
  {
    // The inner block ends the stream's life, which flushes and closes the file before the loader
    // opens it.
    std::ofstream garbled(res.root / "x1" / "torvane" / "garbled.png");
    // The hex escape stops at P, which is no hex digit. The file therefore starts with the byte
    // 0x89 and the letters PNG, as a real one does, and only then goes wrong.
    garbled << "\x89PNG this is not an image";
  }
  auto b = headlessBackend(1, res.root.string());
  ASSERT_NE(b, nullptr);
  HostImage img;
  EXPECT_FALSE(b->images().load("/torvane/nothere.png", img));
  EXPECT_FALSE(b->images().load("/torvane/nothere.png", img));  // asked again: still false, logged once
  EXPECT_FALSE(b->images().load("/torvane/garbled.png", img));
  EXPECT_FALSE(b->images().load("/../x1/torvane/garbled.png", img));
  EXPECT_EQ(img.native, 0u);
  EXPECT_EQ(b->stats().imageTexturesCreated, 0);

  // Through the host: a missing image is none, and drawing none draws nothing.
  HostCanvas::useImageLoader(&b->images());
  EXPECT_EQ(HostCanvas::loadImage("/torvane/nothere.png"), nullptr);
  HostGraphics g(*b);
  g.beginFrame(64, 48);
  g.drawImage(HostCanvas::loadImage("/torvane/nothere.png"), 0, 0, 0);
  g.drawRegion(nullptr, 0, 0, 10, 10, HostTransform::MIRROR_ROT90, 5, 5, HostAnchor::CENTER);
  g.drawIcon(7, 10, 10, 0, HostAnchor::CENTER);  // no small image 7 either
  for (int x = 0; x < 64; x += 3) EXPECT_EQ(b->pixel(x, 10), 0u);
  // The loader is set on the class, not on an object, so it must be taken back before b goes away
  // at the end of the test. Only EXPECTs stand in between, so a failed check still gets here.
  HostCanvas::useImageLoader(nullptr);
}

// Art is decoded in the layout its file has (three bytes a pixel, four with alpha, a palette); each
// draws its own colours, copied when it has no transparency and blended when it has.
TEST(SdlImages, ArtOfEveryPixelLayoutDrawsItsOwnColours) {
  constexpr int kW = 5, kH = 3;
  // No channel overflows into the next: red ends at 16 + 160 = 176 and green at 32 + 140 = 172, so
  // pixel (4, 2) is 0xB0AC9C.
  auto colour = [](int x, int y) { return static_cast<uint32_t>(0x10 + 40 * x) << 16 | (0x20 + 70 * y) << 8 | 0x9C; };
  struct Case {
    const char* what;
    uint32_t format;
    bool transparentRow;  // the last row has alpha 0
  } cases[] = {
      {"three bytes a pixel", SDL_PIXELFORMAT_RGB24, false},
      {"four bytes, all opaque", SDL_PIXELFORMAT_ARGB8888, false},
      {"four bytes, a transparent row", SDL_PIXELFORMAT_ARGB8888, true},
      {"a palette", SDL_PIXELFORMAT_INDEX8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempResources res;
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(argb, nullptr);
    // The pitch is in bytes, hence the division by 4 to index whole pixels. The transparent row
    // keeps its colour under alpha 0, so a draw that copied instead of blending would show it.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] =
            colour(x, y) | (c.transparentRow && y == kH - 1 ? 0u : 0xFF000000u);
    // For the ARGB cases saved and argb are the same surface, which matters when they are freed.
    SDL_Surface* saved = argb;
    if (c.format == SDL_PIXELFORMAT_INDEX8) {
      saved = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 8, SDL_PIXELFORMAT_INDEX8);
      ASSERT_NE(saved, nullptr);
      // Each pixel has a palette entry of its own, numbered row by row: index 7 is x = 7 % 5 = 2,
      // y = 7 / 5 = 1, colour 0x60669C.
      SDL_Color colours[kW * kH];
      for (int i = 0; i < kW * kH; ++i) {
        uint32_t v = colour(i % kW, i / kW);
        colours[i] = {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 0xFF};
        // Rows are stepped by the pitch, because SDL may pad a row of 5 one-byte pixels.
        static_cast<uint8_t*>(saved->pixels)[(i / kW) * saved->pitch + i % kW] = static_cast<uint8_t>(i);
      }
      SDL_SetPaletteColors(saved->format->palette, colours, 0, kW * kH);
    } else if (c.format != SDL_PIXELFORMAT_ARGB8888) {
      saved = SDL_ConvertSurfaceFormat(argb, c.format, 0);
      ASSERT_NE(saved, nullptr);
    }
    std::filesystem::create_directories(res.root / "x1" / "bg");
    ASSERT_EQ(IMG_SavePNG(saved, (res.root / "x1" / "bg" / "9.png").string().c_str()), 0) << IMG_GetError();
    // Freed only when it is a second surface; otherwise the next line would free the same one
    // twice.
    if (saved != argb) SDL_FreeSurface(saved);
    SDL_FreeSurface(argb);

    auto b = headlessBackend(1, res.root.string());
    ASSERT_NE(b, nullptr);
    HostImage img;
    ASSERT_TRUE(b->images().load("/bg/9.png", img));
    // Starts as a mode that neither expectation accepts, so a query that fails cannot pass.
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetTextureBlendMode(reinterpret_cast<SDL_Texture*>(img.native), &mode);
    // The opaque four-byte file has an alpha channel too and must still be copied: the mode
    // follows the alpha values found, not the layout.
    EXPECT_EQ(mode, c.transparentRow ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    b->beginFrame(64, 48);
    // A background unlike the art and unlike black, so the transparent row can be seen to let it
    // through.
    b->fill(0, 0, 64, 48, 0x3366AA, 1.0f);
    b->image(img, 10, 10, HostAnchor::TOP_LEFT);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_EQ(hex(b->pixel(10 + x, 10 + y)), hex(c.transparentRow && y == kH - 1 ? 0x3366AA : colour(x, y)))
            << x << "," << y;
  }
}

// The 4 x 4 image centred on (20, 20) covers logical 18 to 21, which at zoom 2 is output pixels 36
// to 43. The checks take both end corners, then pixel 44 just past the right edge and 35 just
// before the left.
TEST(SdlImages, SmallImagesDrawByIdCentred) {
  TempResources res;
  res.png("smallimage/12.png", 4, 4, 2, [](int, int) { return 0xFF00FF00u; });
  auto b = headlessBackend(2, res.root.string());
  ASSERT_NE(b, nullptr);
  b->beginFrame(64, 48);
  b->icon(12, 20, 20, HostTransform::NONE, HostAnchor::CENTER);
  EXPECT_EQ(b->pixel(18 * 2, 18 * 2), 0x00FF00u);
  EXPECT_EQ(b->pixel(22 * 2 - 1, 22 * 2 - 1), 0x00FF00u);
  EXPECT_EQ(b->pixel(22 * 2, 20 * 2), 0u);
  EXPECT_EQ(b->pixel(18 * 2 - 1, 20 * 2), 0u);
  b->icon(12, 40, 20, HostTransform::NONE, HostAnchor::CENTER);  // loaded once
  EXPECT_EQ(b->stats().imageTexturesCreated, 1);
}

TEST(SdlImages, FrameSavesAsPng) {
  TempResources res;
  auto b = headlessBackend(2, res.root.string());
  ASSERT_NE(b, nullptr);
  b->beginFrame(64, 48);
  b->fill(0, 0, 32, 48, 0xD4A017, 1.0f);
  const auto file = (res.root / "shot.png").string();
  ASSERT_TRUE(b->savePng(file));
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr);
  // The file holds output pixels, not logical ones: 64 x 48 at zoom 2.
  EXPECT_EQ(shot->w, 128);
  EXPECT_EQ(shot->h, 96);
  // Converted so that a pixel can be read as one 32-bit value whatever layout the PNG was loaded
  // in.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(argb, nullptr);
  auto px = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF; };
  // These are output pixels: x = 10 is logical 5, inside the 32 wide fill, and x = 100 is logical
  // 50, outside it.
  EXPECT_EQ(px(10, 10), 0xD4A017u);
  EXPECT_EQ(px(100, 10), 0u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(shot);

  // Requested: taken by the end of the frame.
  const auto later = (res.root / "later.png").string();
  // The request alone writes nothing; endFrame has to follow before the file exists.
  b->requestScreenshot(later);
  EXPECT_FALSE(std::filesystem::exists(later));
  b->endFrame();
  EXPECT_TRUE(std::filesystem::exists(later));
  // A folder that does not exist: false, logged, no crash.
  EXPECT_FALSE(b->savePng((res.root / "no" / "such" / "dir" / "x.png").string()));
}

TEST(SdlWindow, WindowedModeRunsOnTheDummyVideoDriver) {
  // Set before the backend is created, since SDL picks its video driver when video starts. The 1
  // replaces a value already in the environment, and the setting stays for the rest of the
  // process.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  TempResources res;
  SdlBackendConfig c;
  c.width = 64, c.height = 48, c.zoom = 2, c.resourceRoot = res.root.string(), c.vsync = false;
  auto b = SdlBackend::create(c);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->headless());
  b->beginFrame(64, 48);
  b->fill(0, 0, 10, 10, 0xFFFFFF, 1.0f);
  b->text("Phúc lợi", 0, 20, 0, FontRole::boldYellow, FontRole::grey, std::nullopt);
  EXPECT_TRUE(b->savePng((res.root / "window.png").string()));
  b->endFrame();
}

}  // namespace
