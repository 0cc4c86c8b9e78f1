// SdlImageLoader: path resolution and PNG loading through SDL_image.
#include "host/sdl/SdlImageLoader.h"

#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/util/HostFileBytes.h"
#include "host/util/HostLog.h"

#ifndef TORVANE_RESOURCE_ROOT
#define TORVANE_RESOURCE_ROOT "res"
#endif

namespace {

// True when every pixel of the surface has full alpha (a colour key counts as transparency). The
// decoder's own format is read where it can be (a format without alpha is opaque, one with an alpha
// byte has it looked at in place); only other formats are converted to be checked.
bool isOpaque(SDL_Surface* surface) {
  if (SDL_HasColorKey(surface)) return false;
  const SDL_PixelFormat* f = surface->format;
  if (!f->palette && f->Amask == 0) return true;
  SDL_Surface* argb = nullptr;
  if (f->BytesPerPixel == 4 && !f->palette && (f->Amask == 0xFF000000u || f->Amask == 0xFFu)) {
    argb = surface;
  } else {
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
  }
  const uint32_t amask = argb->format->Amask;
  const bool locked = SDL_LockSurface(argb) == 0;
  bool opaque = locked;
  for (int y = 0; opaque && y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] & amask) != amask) {
        opaque = false;
        break;
      }
  }
  if (locked) SDL_UnlockSurface(argb);
  if (argb != surface) SDL_FreeSurface(argb);
  return opaque;
}

// The renderer's texture format for art decoded without alpha (three bytes a pixel), from a texture
// of one such pixel; 0 when none could be made.
uint32_t textureFormatOfRgb24(SDL_Renderer* renderer) {
  if (!renderer) return 0;
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 24, SDL_PIXELFORMAT_RGB24);
  SDL_Texture* t = probe ? SDL_CreateTextureFromSurface(renderer, probe) : nullptr;
  Uint32 format = 0;
  if (t) SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
  if (t) SDL_DestroyTexture(t);
  SDL_FreeSurface(probe);
  return format;
}

// The pixels of a three-byte surface as 0x00RRGGBB words, as SDL's own conversion writes them (whose
// per-pixel blit is several times slower for a background at zoom 2); nullptr when out of memory.
SDL_Surface* toRgb888(SDL_Surface* rgb24) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, rgb24->w, rgb24->h, 32, SDL_PIXELFORMAT_RGB888);
  if (!out) return nullptr;
  for (int y = 0; y < rgb24->h; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(rgb24->pixels) + static_cast<ptrdiff_t>(y) * rgb24->pitch;
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < rgb24->w; ++x, in += 3) row[x] = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | uint32_t{in[2]};
  }
  return out;
}

constexpr size_t kMaxImageBytes = size_t{64} << 20;  // far above any art; a larger file is not read

}  // namespace

std::string SdlImageLoader::builtResourceRoot() { return TORVANE_RESOURCE_ROOT; }

SdlImageLoader::SdlImageLoader(SDL_Renderer* renderer, std::string resourceRoot, int zoom)
    : renderer_(renderer),
      root_(std::move(resourceRoot)),
      zoom_(zoom < 1 ? 1 : (zoom > 4 ? 4 : zoom)),
      rgb24Texture_(textureFormatOfRgb24(renderer)) {}

SdlImageLoader::~SdlImageLoader() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
}

std::string SdlImageLoader::resolve(std::string_view path) const {
  // The design names folders in mixed case ("/mainImage/", "/mainimage/"): the files are lower case.
  // Only plain names below the root are accepted, so no path can reach a file outside it.
  std::string rel;
  rel.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && (path[i] == '/' || path[i] == '\\')) ++i;
    size_t end = i;
    while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
    std::string_view part = path.substr(i, end - i);
    i = end;
    if (part.empty()) continue;
    if (part == "." || part == "..") return {};
    for (char c : part)
      if (c == '\0' || c == ':') return {};
    if (!rel.empty()) rel += '/';
    for (char c : part) rel += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (rel.empty()) return {};
  return root_ + "/x" + std::to_string(zoom_) + "/" + rel;
}

bool SdlImageLoader::load(std::string_view path, HostImage& out) {
  auto fail = [&](const std::string& why) {
    if (reported_.emplace(path).second) HostLog::warn("image " + std::string(path) + ": " + why);
    return false;
  };
  std::string file = resolve(path);
  if (file.empty()) return fail("not a resource path");
  if (!renderer_) return fail("no renderer");
  // The whole file in one read: the decoder reads a file through many small reads and seeks.
  std::vector<uint8_t> bytes;
  if (!HostFileBytes::read(file, bytes, kMaxImageBytes)) return fail("cannot read " + file);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) return fail("cannot load " + file + ": " + IMG_GetError());
  const bool opaque = isOpaque(surface);
  if (surface->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_HasColorKey(surface) &&
      rgb24Texture_ == SDL_PIXELFORMAT_RGB888) {
    // The texture the renderer would make, converted here.
    if (SDL_Surface* words = toRgb888(surface)) {
      SDL_FreeSurface(surface);
      surface = words;
    }
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!tex) return fail("cannot load " + file + ": " + SDL_GetError());
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  if (w < zoom_ || h < zoom_) {
    SDL_DestroyTexture(tex);
    return fail(file + " is smaller than one logical pixel");
  }
  // Blending a pixel of full alpha gives that pixel, so art without any transparency is copied as it
  // is: the software renderer then copies rows instead of blending every pixel.
  SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  textures_.push_back(tex);
  out.width = w / zoom_;
  out.height = h / zoom_;
  out.native = reinterpret_cast<uintptr_t>(tex);
  return true;
}
