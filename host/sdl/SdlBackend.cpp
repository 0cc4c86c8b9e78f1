// SdlBackend: creation, drawing with anchors, transforms, clip and zoom, text and screenshots.
#include "host/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/draw/HostGraphics.h"
#include "host/draw/HostPng.h"
#include "host/sdl/SdlSystem.h"
#include "host/sdl/SdlTint.h"
#include "host/util/HostLog.h"

namespace {

constexpr int kMaxOutput = 1 << 26;  // px; far outside any screen, and safe to add to

SDL_Texture* textureOf(const HostImage& img) { return reinterpret_cast<SDL_Texture*>(img.native); }

int alignedLeft(int x, int w, int align) {
  if (align == 1) return x - w;
  if (align == 2) return x - w / 2;
  return x;
}

}  // namespace

// [SECTION] Creation and parts
std::unique_ptr<SdlBackend> SdlBackend::create(const SdlBackendConfig& config) {
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  // Bounded so the output size cannot overflow; no screen comes near it.
  b->width_ = std::clamp(config.width, 1, 8192);
  b->height_ = std::clamp(config.height, 1, 8192);
  b->zoom_ = std::clamp(config.zoom, 1, 4);
  const int ow = b->width_ * b->zoom_, oh = b->height_ * b->zoom_;
  const bool video = !config.headless;
  if (!SdlSystem::acquire(video)) return nullptr;
  b->systemAcquired_ = true;
  b->videoAcquired_ = video;

  if (config.headless) {
    b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (b->surface_) b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  } else {
    // Letterboxed scaling when the window is resized; the art itself is drawn 1:1 at the window's size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    b->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ow, oh,
                                  SDL_WINDOW_RESIZABLE);
    if (b->window_) {
      Uint32 flags = SDL_RENDERER_ACCELERATED;
      if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
      if (!b->renderer_) {
        HostLog::warn(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
      }
      if (b->renderer_) SDL_RenderSetLogicalSize(b->renderer_, ow, oh);
    }
  }
  if (!b->renderer_) {
    HostLog::error(std::string("SDL renderer could not be made: ") + SDL_GetError());
    return nullptr;  // the destructor releases what was made
  }
  b->fonts_ = std::make_unique<SdlFonts>(b->zoom_, config.fontDirs);
  std::string root = config.resourceRoot.empty() ? SdlImageLoader::builtResourceRoot() : config.resourceRoot;
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  b->images_ = std::make_unique<SdlImageLoader>(b->renderer_, std::move(root), b->zoom_, software);
  b->textCache_ = std::make_unique<SdlTextCache>(b->renderer_, *b->fonts_, config.textCacheEntries);
  // Headless, the plain texts' pixels are read by drawTinted.
  b->textCache_->useStreamingTextures(b->surface_ != nullptr);
  b->digits_ = std::make_unique<SdlDigitAtlas>(b->renderer_, *b->fonts_);
  b->clipPx_ = {0, 0, ow, oh};
  return b;
}

SdlBackend::~SdlBackend() {
  // Textures and fonts go before the renderer and the libraries that own them.
  icons_.clear();
  digits_.reset();
  textCache_.reset();
  images_.reset();
  fonts_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (systemAcquired_) SdlSystem::release(videoAcquired_);
}

SdlBackendStats SdlBackend::stats() const {
  SdlBackendStats s;
  const auto& t = textCache_->stats();
  s.textRenders = t.textRenders + digits_->renders();
  s.textTexturesCreated = t.texturesCreated + digits_->textures();
  s.textCacheHits = t.hits;
  s.imageTexturesCreated = images_->texturesCreated();
  s.drawsCovered = drawsCovered_;
  return s;
}

void SdlBackend::toLogical(int& x, int& y) const {
  auto floorDiv = [](int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
  x = floorDiv(x, zoom_);
  y = floorDiv(y, zoom_);
}

void SdlBackend::touchToLogical(float fx, float fy, int& x, int& y) const {
  int ww = width_ * zoom_, wh = height_ * zoom_;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  float lx = fx * static_cast<float>(ww), ly = fy * static_cast<float>(wh);
  if (window_) SDL_RenderWindowToLogical(renderer_, static_cast<int>(lx), static_cast<int>(ly), &lx, &ly);
  x = static_cast<int>(std::floor(lx / static_cast<float>(zoom_)));
  y = static_cast<int>(std::floor(ly / static_cast<float>(zoom_)));
}

bool SdlBackend::setFullscreen(bool on) {
  if (!window_) return false;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    HostLog::warn(std::string("fullscreen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlBackend::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

int SdlBackend::out(int v) const {
  long long p = static_cast<long long>(v) * zoom_;
  return static_cast<int>(std::clamp<long long>(p, -kMaxOutput, kMaxOutput));
}

bool SdlBackend::visible(const SDL_Rect& r) const {
  return r.w > 0 && r.h > 0 && clipPx_.w > 0 && clipPx_.h > 0 && r.x < clipPx_.x + clipPx_.w && r.x + r.w > clipPx_.x &&
         r.y < clipPx_.y + clipPx_.h && r.y + r.h > clipPx_.y;
}

// [SECTION] RenderBackend
void SdlBackend::beginFrame(int width, int height) {
  drawCalls_ = 0;
  coverPx_ = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  clip({0, 0, width, height});
}

void SdlBackend::endFrame() {
  lastFrameDrawCalls_ = drawCalls_;
  if (!screenshot_.empty()) {
    savePng(screenshot_);
    screenshot_.clear();
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::clip(const HostRect& r) {
  clipPx_ = {out(r.x), out(r.y), out(std::max(r.w, 0)), out(std::max(r.h, 0))};
  // An empty clip draws nothing; visible() skips every draw, the renderer's clip is left as it was.
  if (clipPx_.w > 0 && clipPx_.h > 0) SDL_RenderSetClipRect(renderer_, &clipPx_);
}

void SdlBackend::cover(const HostRect& r) {
  coverPx_ = {out(r.x), out(r.y), out(std::max(r.w, 0)), out(std::max(r.h, 0))};
}

void SdlBackend::setClipPx(const SDL_Rect& r) {
  clipPx_ = r;
  SDL_RenderSetClipRect(renderer_, &clipPx_);
}

template <class Draw>
void SdlBackend::besideCover(const SDL_Rect& dst, Draw&& draw) {
  const SDL_Rect& c = coverPx_;
  if (c.w <= 0 || c.h <= 0 || !SDL_HasIntersection(&dst, &c)) {
    draw();
    return;
  }
  const int right = c.x + c.w, bottom = c.y + c.h;
  if (dst.x >= c.x && dst.y >= c.y && dst.x + dst.w <= right && dst.y + dst.h <= bottom) {
    ++drawsCovered_;
    return;
  }
  // Above the cover, below it, and left and right of it between those: each pixel in one part.
  const SDL_Rect sides[] = {
      {-kMaxOutput, -kMaxOutput, 2 * kMaxOutput, c.y + kMaxOutput},
      {-kMaxOutput, bottom, 2 * kMaxOutput, kMaxOutput - bottom},
      {-kMaxOutput, c.y, c.x + kMaxOutput, c.h},
      {right, c.y, kMaxOutput - right, c.h},
  };
  const SDL_Rect clip = clipPx_;
  for (const SDL_Rect& side : sides) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&side, &clip, &part) || !SDL_HasIntersection(&part, &dst)) continue;
    setClipPx(part);
    draw();
  }
  setClipPx(clip);
}

void SdlBackend::fill(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  ++drawCalls_;
  if (!(alpha > 0.0f)) return;  // also NaN
  SDL_Rect r{out(x), out(y), out(w), out(h)};
  if (!visible(r)) return;
  const auto a = static_cast<Uint8>(alpha >= 1.0f ? 255 : std::lround(alpha * 255.0f));
  besideCover(r, [&] {
    if (a != 255 && surface_) {
      blendFill(r, rgb, a);
      return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), a);
    SDL_RenderFillRect(renderer_, &r);
  });
}

void SdlBackend::blendFill(const SDL_Rect& r, uint32_t rgb, Uint8 a) {
  // The software renderer's blended fill, done on the offscreen surface with the same arithmetic: the
  // colour premultiplied by a, each channel v becoming (v * (255 - a)) / 255 plus it, so the pixels
  // are exactly the renderer's. Written per byte, the loop is vectorised: several times faster.
  SDL_Rect part;
  if (!SDL_IntersectRect(&r, &clipPx_, &part)) return;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  if (!SDL_IntersectRect(&part, &whole, &part)) return;
  SDL_RenderFlush(renderer_);  // what was drawn before lands first
  if (SDL_LockSurface(surface_) != 0) return;
  const unsigned inva = 0xFFu - a;
  auto mul = [](unsigned x, unsigned y) { return static_cast<uint8_t>((x * y) / 255u); };
  const uint8_t cr = mul((rgb >> 16) & 0xFF, a), cg = mul((rgb >> 8) & 0xFF, a), cb = mul(rgb & 0xFF, a);
  // The bytes of an ARGB8888 pixel in memory.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  const uint8_t add[4] = {cb, cg, cr, a};
#else
  const uint8_t add[4] = {a, cr, cg, cb};
#endif
  const int bytes = part.w * 4;
  for (int y = part.y; y < part.y + part.h; ++y) {
    uint8_t* px = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch + part.x * 4;
    for (int i = 0; i < bytes; i += 4)
      for (int c = 0; c < 4; ++c)
        px[i + c] = static_cast<uint8_t>(static_cast<uint16_t>(inva * px[i + c]) / 255u + add[c]);
  }
  SDL_UnlockSurface(surface_);
}

void SdlBackend::image(const HostImage& img, int x, int y, int anchor) {
  ++drawCalls_;
  SDL_Texture* tex = textureOf(img);
  if (!tex || img.width <= 0 || img.height <= 0) return;
  anchorTopLeft(x, y, img.width, img.height, anchor);
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect src{0, 0, std::min(tw, img.width * zoom_), std::min(th, img.height * zoom_)};
  SDL_Rect dst{out(x), out(y), src.w, src.h};
  if (!visible(dst)) return;
  besideCover(dst, [&] { drawArt(tex, src, dst, false); });
}

void SdlBackend::drawArt(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror) {
  const SdlArtPieces* art = SdlImageLoader::piecesOf(tex);
  if (!art) {
    drawWhole(tex, src, dst, mirror);
    return;
  }
  // Piece by piece: each lands where it lies in the whole, so every pixel is the one the whole gives.
  for (const SdlArtPieces::Piece& p : art->pieces) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&p.r, &src, &part)) continue;
    const int dx = mirror ? src.x + src.w - (part.x + part.w) : part.x - src.x;
    SDL_Rect to{dst.x + dx, dst.y + part.y - src.y, part.w, part.h};
    if (!visible(to)) continue;
    drawWhole(p.opaque ? art->copy : tex, part, to, mirror);
  }
}

void SdlBackend::drawWhole(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror) {
  if (copyRows(tex, src, dst, mirror)) return;
  if (mirror)
    SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
  else
    SDL_RenderCopy(renderer_, tex, &src, &dst);
}

template <class Rows>
bool SdlBackend::onSurface(SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& src, const SDL_Rect& dst, bool mirror,
                           Rows&& rows) {
  if (!surface_) return false;
  Uint32 format = 0;
  int access = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  if (SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      format != surface_->format->format || SDL_GetTextureBlendMode(tex, &blend) != 0 || blend != mode)
    return false;
  SDL_Rect part;  // of the surface
  if (!SDL_IntersectRect(&dst, &clipPx_, &part)) return true;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  if (!SDL_IntersectRect(&part, &whole, &part)) return true;
  // Where the part's top-left pixel comes from; mirrored, its row is read from the right.
  const int fromX = mirror ? src.x + (dst.x + dst.w) - (part.x + part.w) : src.x + (part.x - dst.x);
  const SDL_Rect from{fromX, src.y + (part.y - dst.y), part.w, part.h};
  SDL_RenderFlush(renderer_);  // what was drawn before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, &from, &pixels, &pitch) != 0) return false;
  if (SDL_LockSurface(surface_) != 0) {
    SDL_UnlockTexture(tex);
    return false;
  }
  auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                          static_cast<ptrdiff_t>(part.y) * surface_->pitch) +
              part.x;
  rows(static_cast<const uint32_t*>(pixels), pitch, out, surface_->pitch, part.w, part.h);
  SDL_UnlockSurface(surface_);
  SDL_UnlockTexture(tex);
  return true;
}

bool SdlBackend::copyRows(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, bool mirror) {
  // A copy of the rows of unblended art is exactly what the renderer would write, and the C library's
  // copy is several times faster than the renderer's for the rows of the screen-wide backdrops.
  return onSurface(tex, SDL_BLENDMODE_NONE, src, dst, mirror,
                   [mirror](const uint32_t* in, int inPitch, uint32_t* out, int outPitch, int w, int h) {
                     for (int y = 0; y < h; ++y) {
                       const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(in) +
                                                                            static_cast<ptrdiff_t>(y) * inPitch);
                       auto* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                                              static_cast<ptrdiff_t>(y) * outPitch);
                       if (mirror)
                         std::reverse_copy(from, from + w, to);
                       else
                         std::memcpy(to, from, static_cast<size_t>(w) * 4);
                     }
                   });
}

void SdlBackend::region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y, int anchor,
                        bool /*clipToImage*/) {
  ++drawCalls_;
  SDL_Texture* tex = textureOf(img);
  if (!tex || w <= 0 || h <= 0) return;
  // A region past the image's edge is always cut to the image: the rest has no pixels to draw.
  const int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  const int x1 = std::min(sx + w, img.width), y1 = std::min(sy + h, img.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int lx0 = x0 - sx, lx1 = x1 - sx, ly0 = y0 - sy, ly1 = y1 - sy;  // the cut, in region coordinates

  const bool quarter = transform == HostTransform::MIRROR_ROT90;
  anchorTopLeft(x, y, quarter ? h : w, quarter ? w : h, anchor);
  // Where the cut lands in the transformed box (logical px from the box's top-left).
  int dx = lx0, dy = ly0, dw = lx1 - lx0, dh = ly1 - ly0;
  if (transform == HostTransform::MIRROR) {
    dx = w - lx1;
  } else if (quarter) {
    // Mirrored then turned clockwise: region (u, v) lands at (h - 1 - v, w - 1 - u).
    dx = h - ly1, dy = w - lx1, dw = ly1 - ly0, dh = lx1 - lx0;
  }
  SDL_Rect src{x0 * zoom_, y0 * zoom_, (x1 - x0) * zoom_, (y1 - y0) * zoom_};
  SDL_Rect box{out(x + dx), out(y + dy), dw * zoom_, dh * zoom_};
  if (!visible(box)) return;
  besideCover(box, [&] {
    if (transform == HostTransform::MIRROR) {
      drawArt(tex, src, box, true);
    } else if (quarter) {
      // Turning the unturned rectangle about its top-left corner by 90 degrees puts it left of that
      // corner, so it starts one turned width (src height) to the right of the box.
      SDL_Rect dst{box.x + src.h, box.y, src.w, src.h};
      SDL_Point pivot{0, 0};
      SDL_RenderCopyEx(renderer_, tex, &src, &dst, 90.0, &pivot, SDL_FLIP_HORIZONTAL);
    } else {
      drawArt(tex, src, box, false);
    }
  });
}

void SdlBackend::drawTinted(SDL_Texture* tex, const SDL_Rect& dst, uint32_t rgb) {
  // Headless, a plain text is blended here with the renderer's arithmetic, several times faster.
  if (SdlTint::applies(rgb) && onSurface(tex, SDL_BLENDMODE_BLEND, {0, 0, dst.w, dst.h}, dst, false,
                                         [rgb](const uint32_t* in, int inPitch, uint32_t* out, int outPitch, int w,
                                               int h) { SdlTint::blend(in, inPitch, out, outPitch, w, h, rgb); }))
    return;
  SDL_SetTextureColorMod(tex, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  SDL_RenderCopy(renderer_, tex, nullptr, &dst);
}

void SdlBackend::text(std::string_view text, int x, int y, int align, FontRole font, std::optional<FontRole> shadow,
                      std::optional<FontRole> border) {
  ++drawCalls_;
  if (text.empty() || !fonts_->ready()) return;
  const SdlFontStyle style = SdlFonts::styleOf(font);
  const int X = out(x), Y = out(y), z = zoom_;
  // Lines above or below the clip are skipped before anything is rendered for them.
  const int lineH = fonts_->pixelHeight(style.face);
  if (Y + lineH + z <= clipPx_.y || Y - z >= clipPx_.y + clipPx_.h) return;
  std::optional<uint32_t> shadowRgb, borderRgb;
  if (shadow) shadowRgb = SdlFonts::styleOf(*shadow).rgb;
  if (border) borderRgb = SdlFonts::styleOf(*border).rgb;
  // A number in those colours is drawn from their atlas of digits: a new one renders nothing.
  if ((shadow || border) && digits_->draw(style.face, text, style.rgb, shadowRgb, borderRgb, z, X, Y, align, clipPx_))
    return;
  // A shadowed or bordered text is one texture holding every copy in its colours: one blit.
  const SdlTextCache::Entry* e = textCache_->getStyled(style.face, text, style.rgb, shadowRgb, borderRgb, z);
  if (!e) return;
  SDL_Rect dst{alignedLeft(X, e->textW, align) - e->left, Y - e->top, e->w, e->h};
  if (!visible(dst)) return;
  besideCover(dst, [&] {
    if (shadow || border)
      SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
    else
      drawTinted(e->texture, dst, style.rgb);
  });
}

void SdlBackend::icon(int iconId, int x, int y, int transform, int anchor) {
  ++drawCalls_;
  if (iconId < 0) return;
  auto it = icons_.find(iconId);
  if (it == icons_.end()) {
    HostImage img;
    img.path = "/smallimage/" + std::to_string(iconId) + ".png";
    if (!images_->load(img.path, img)) img.native = 0;
    it = icons_.emplace(iconId, std::move(img)).first;
  }
  const HostImage& img = it->second;
  if (!img.native) return;
  region(img, 0, 0, img.width, img.height, transform, x, y, anchor, true);
}

// [SECTION] Frames out
namespace {

// The frame as an RGB PNG file; false when the file cannot be written.
bool writePng(SDL_Surface* frame, const std::string& file) {
  SDL_Surface* argb = frame->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? frame
                          : SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return false;
  std::vector<uint8_t> rgb(size_t(argb->w) * size_t(argb->h) * 3);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
    uint8_t* out = rgb.data() + size_t(y) * size_t(argb->w) * 3;
    for (int x = 0; x < argb->w; ++x, out += 3)
      out[0] = static_cast<uint8_t>(row[x] >> 16), out[1] = static_cast<uint8_t>(row[x] >> 8),
      out[2] = static_cast<uint8_t>(row[x]);
  }
  const int w = argb->w, h = argb->h;
  if (argb != frame) SDL_FreeSurface(argb);
  const std::vector<uint8_t> png = HostPng::encodeRgb(rgb.data(), w, h, size_t(w) * 3);
  std::FILE* f = png.empty() ? nullptr : std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

bool SdlBackend::savePng(const std::string& file) {
  bool ok = false;
  if (surface_) {
    SDL_RenderFlush(renderer_);
    ok = writePng(surface_, file);
  } else {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot) {
      ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
           writePng(shot, file);
      SDL_FreeSurface(shot);
    }
  }
  if (!ok) HostLog::error("screenshot " + file + " not saved");
  return ok;
}

uint32_t SdlBackend::pixel(int px, int py) {
  if (px < 0 || py < 0 || px >= width_ * zoom_ || py >= height_ * zoom_) return 0;
  SDL_Rect r{px, py, 1, 1};
  Uint32 v = 0;
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &v, 4) != 0) return 0;
  return v & 0xFFFFFFu;
}
