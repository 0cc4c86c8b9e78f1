// SdlBackend: the render backend on an SDL2 renderer, in a window or offscreen on a software surface.
//
// [SECTION] Creation and parts
// [SECTION] RenderBackend
// [SECTION] Frames out (screenshots, pixel read-back)
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/draw/RenderBackend.h"
#include "host/sdl/SdlDigitAtlas.h"
#include "host/sdl/SdlFonts.h"
#include "host/sdl/SdlImageLoader.h"
#include "host/sdl/SdlTextCache.h"

struct SdlBackendConfig {
  int width = 640, height = 360;  // logical px
  int zoom = 1;                   // 1-4: output px per logical px, and the art folder x<zoom>
  bool headless = false;          // software renderer on an SDL_Surface, no window and no video driver
  bool vsync = true;
  std::string title = "Torvane";
  std::string resourceRoot;           // "" = the art the build rasterised
  std::vector<std::string> fontDirs;  // empty = the system's font folders
  size_t textCacheEntries = 1024;     // rendered strings kept
};

// Counters of the work that a steady frame must not repeat.
struct SdlBackendStats {
  uint64_t textRenders = 0;  // strings rendered by SDL_ttf
  uint64_t textTexturesCreated = 0;
  uint64_t textCacheHits = 0;
  int imageTexturesCreated = 0;
  uint64_t drawsCovered = 0;  // draws left out wholly, under a cover (RenderBackend::cover)
};

class SdlBackend final : public RenderBackend {
 public:
  // [SECTION] Creation and parts
  // nullptr, with the reason logged, when SDL, the window or the renderer cannot be made.
  static std::unique_ptr<SdlBackend> create(const SdlBackendConfig& config);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  SdlFonts& fonts() { return *fonts_; }          // the FontMetrics to install in HostFont
  SdlImageLoader& images() { return *images_; }  // the HostImageLoader to install in HostCanvas
  SdlTextCache& textCache() { return *textCache_; }
  SdlBackendStats stats() const;
  int zoom() const { return zoom_; }
  int logicalWidth() const { return width_; }
  int logicalHeight() const { return height_; }
  bool headless() const { return window_ == nullptr; }
  // A pointer position of an SDL event (output px under the renderer's logical size) in logical px.
  void toLogical(int& x, int& y) const;
  // A touch position (fractions of the window) in logical px, through the letterboxing of a resized
  // window; a touch on a bar lands outside the screen.
  void touchToLogical(float fx, float fy, int& x, int& y) const;
  // Window only. A resized or fullscreen window keeps the logical size: the frame is scaled to fit
  // and letterboxed. False (logged) when SDL refused.
  bool setFullscreen(bool on);
  bool fullscreen() const;
  // Calls of fill, image, region, text and icon in the last finished frame.
  int lastFrameDrawCalls() const { return lastFrameDrawCalls_; }

  // [SECTION] RenderBackend
  void beginFrame(int width, int height) override;
  void endFrame() override;  // takes a requested screenshot, then presents
  void fill(int x, int y, int w, int h, uint32_t rgb, float alpha) override;
  void image(const HostImage& img, int x, int y, int anchor) override;
  // The region is cut to the image's bounds; transforms other than 0, 2 and 7 draw as 0.
  void region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
              bool clipToImage) override;
  // align: 0 left, 1 right, 2 centre; y is the top of the line. Shadow: a copy 1 px lower, drawn first;
  // border: copies at the 8 neighbours. Both copies use the text's face in the other role's colour.
  void text(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
            std::optional<FontRole> border) override;
  void clip(const HostRect& r) override;
  // Small image iconId: "/smallimage/<id>.png", loaded once; a missing one draws nothing.
  void icon(int iconId, int x, int y, int transform, int anchor) override;
  // Under the cover nothing is drawn: a draw wholly inside it is left out, one that crosses its edge
  // is drawn once for each part of the clip beside it that the draw reaches, with that part as clip.
  void cover(const HostRect& r) override;

  // [SECTION] Frames out
  bool savePng(const std::string& file);                                       // the frame as drawn so far
  void requestScreenshot(std::string file) { screenshot_ = std::move(file); }  // taken by endFrame
  uint32_t pixel(int px, int py);                                              // 0xRRGGBB of an output pixel; 0 outside

 private:
  SdlBackend() = default;
  int out(int v) const;  // logical px -> output px, bounded against overflow
  bool visible(const SDL_Rect& r) const;
  void drawTinted(SDL_Texture* tex, const SDL_Rect& dst, uint32_t rgb);
  // A copy of src to the same-sized dst, mirrored or not; art with transparency by its pieces.
  void drawArt(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror);
  void drawWhole(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror);
  // Headless: rows(in, inPitch, out, outPitch, w, h) over the part of dst within the clip, from tex's
  // pixels of src (mirrored or not) to the surface's; false when tex is not a streaming texture of the
  // surface's format in that blend mode (then nothing was drawn).
  template <class Rows>
  bool onSurface(SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& src, const SDL_Rect& dst, bool mirror,
                 Rows&& rows);
  // Headless: an unblended copy done on the surface itself; false when tex is not one it can copy.
  bool copyRows(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror);
  void blendFill(const SDL_Rect& r, uint32_t rgb, Uint8 a);  // headless: a < 255 over the surface
  void setClipPx(const SDL_Rect& r);                         // a clip of output px, not empty
  // draw() for what of dst lies outside the cover (see cover); dst is visible.
  template <class Draw>
  void besideCover(const SDL_Rect& dst, Draw&& draw);

  int width_ = 640, height_ = 360, zoom_ = 1;
  bool videoAcquired_ = false, systemAcquired_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the offscreen target
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlImageLoader> images_;
  std::unique_ptr<SdlTextCache> textCache_;
  std::unique_ptr<SdlDigitAtlas> digits_;
  std::unordered_map<int, HostImage> icons_;  // by id; native 0 when missing
  SDL_Rect clipPx_{0, 0, 0, 0};               // output px
  SDL_Rect coverPx_{0, 0, 0, 0};              // output px; set by cover, empty: none
  uint64_t drawsCovered_ = 0;                 // counted by besideCover
  std::string screenshot_;                    // file of a requested screenshot
  int drawCalls_ = 0;                         // in this frame; counted by the draw calls
  int lastFrameDrawCalls_ = 0;                // set by endFrame
};
