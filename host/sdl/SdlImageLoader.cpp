// SdlImageLoader: path resolution, PNG files decoded by HostPng, and textures made of them.
#include "host/sdl/SdlImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/draw/HostPng.h"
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

// The pixels of a three-byte surface as opaque ARGB words, as SDL's own conversion writes them (which
// is several times slower for a background at zoom 2); nullptr when out of memory.
SDL_Surface* rgb24ToArgb(SDL_Surface* rgb24) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, rgb24->w, rgb24->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < rgb24->h; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(rgb24->pixels) + static_cast<ptrdiff_t>(y) * rgb24->pitch;
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < rgb24->w; ++x, in += 3)
      row[x] = 0xFF000000u | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | uint32_t{in[2]};
  }
  return out;
}

// The surface's pixels in the screen's format: the surface itself when it is in it, else a converted
// copy made once into converted (null when it could not be made).
SDL_Surface* argbOf(SDL_Surface* s, SDL_Surface*& converted) {
  if (converted) return converted;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888)
    converted = s;
  else if (s->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_HasColorKey(s))
    converted = rgb24ToArgb(s);
  else
    converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  return converted;
}

// The decoded pixels as a surface in the decoder's layout (R, G, B, A bytes, or R, G, B), over the
// image's own buffer, which must outlive it; nullptr when out of memory.
SDL_Surface* surfaceOver(HostPng::Image& img) {
  return SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, img.alpha ? 32 : 24,
                                            img.width * (img.alpha ? 4 : 3),
                                            img.alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
}

constexpr size_t kMaxImageBytes = size_t{64} << 20;  // far above any art; a larger file is not read

}  // namespace

std::string SdlImageLoader::builtResourceRoot() { return TORVANE_RESOURCE_ROOT; }

SdlImageLoader::SdlImageLoader(SDL_Renderer* renderer, std::string resourceRoot, int zoom, bool software)
    : renderer_(renderer),
      root_(std::move(resourceRoot)),
      zoom_(zoom < 1 ? 1 : (zoom > 4 ? 4 : zoom)),
      software_(software) {}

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

HostRect SdlImageLoader::addPieces(SDL_Texture* tex, SDL_Surface* surface, SDL_Surface*& argb) {
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  auto art = std::make_unique<SdlArtPieces>();
  art->pieces = SdlArtPieces::cut(surface);
  if (!SdlArtPieces::worthIt(art->pieces, w, h)) return {};
  // The largest opaque piece, shrunk to whole logical px.
  HostRect opaque;
  for (const SdlArtPieces::Piece& p : art->pieces) {
    if (!p.opaque) continue;
    const int x0 = (p.r.x + zoom_ - 1) / zoom_, y0 = (p.r.y + zoom_ - 1) / zoom_;
    const int x1 = (p.r.x + p.r.w) / zoom_, y1 = (p.r.y + p.r.h) / zoom_;
    if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) > opaque.w * opaque.h) opaque = {x0, y0, x1 - x0, y1 - y0};
  }
  if (opaque.w > 0 && argbOf(surface, argb)) art->copy = opaqueTexture(argb);
  if (art->copy) {
    textures_.push_back(art->copy);
  } else {
    // Without its copy the picture is drawn blended, every opaque piece as one of the others; its
    // opaque part stays what it is.
    for (SdlArtPieces::Piece& p : art->pieces) p.opaque = false;
  }
  SDL_SetTextureUserData(tex, art.get());
  pieces_.push_back(std::move(art));
  return opaque;
}

SDL_Texture* SdlImageLoader::opaqueTexture(SDL_Surface* argb) {
  SDL_Texture* tex = nullptr;
  if (software_) {
    // Its pixels can be reached (SDL_LockTexture) for the backend to copy rows itself.
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
    if (tex && SDL_UpdateTexture(tex, nullptr, argb->pixels, argb->pitch) != 0) {
      SDL_DestroyTexture(tex);
      tex = nullptr;
    }
  }
  if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, argb);
  // Blending a pixel of full alpha gives that pixel, so art without any transparency is copied as it is.
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  return tex;
}

const SdlArtPieces* SdlImageLoader::piecesOf(SDL_Texture* tex) {
  return tex ? static_cast<const SdlArtPieces*>(SDL_GetTextureUserData(tex)) : nullptr;
}

bool SdlImageLoader::load(std::string_view path, HostImage& out) {
  auto fail = [&](const std::string& why) {
    if (reported_.emplace(path).second) HostLog::warn("image " + std::string(path) + ": " + why);
    return false;
  };
  std::string file = resolve(path);
  if (file.empty()) return fail("not a resource path");
  if (!renderer_) return fail("no renderer");
  std::vector<uint8_t> bytes;
  if (!HostFileBytes::read(file, bytes, kMaxImageBytes)) return fail("cannot read " + file);
  HostPng::Image img;
  std::string why;
  if (!HostPng::decode(bytes.data(), bytes.size(), img, why)) return fail("cannot load " + file + ": " + why);
  SDL_Surface* surface = surfaceOver(img);
  if (!surface) return fail("cannot load " + file + ": " + SDL_GetError());
  const bool opaque = isOpaque(surface);
  SDL_Surface* argb = nullptr;  // made by argbOf when needed
  auto release = [&] {
    if (argb && argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
  };
  // Art without transparency is made in the screen's format, so that drawing it copies rows instead
  // of converting every pixel. Art with transparency keeps the file's format: its blended pixels are
  // exactly those it always had.
  SDL_Texture* tex =
      opaque && argbOf(surface, argb) ? opaqueTexture(argb) : SDL_CreateTextureFromSurface(renderer_, surface);
  if (!tex) {
    release();
    return fail("cannot load " + file + ": " + SDL_GetError());
  }
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  if (w < zoom_ || h < zoom_) {
    SDL_DestroyTexture(tex);
    release();
    return fail(file + " is smaller than one logical pixel");
  }
  out.opaque = opaque ? HostRect{0, 0, w / zoom_, h / zoom_} : HostRect{};
  if (!opaque) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // A software renderer draws it by its pieces; a colour key is transparency the pieces cannot see.
    if (software_ && !SDL_HasColorKey(surface) && SdlArtPieces::canCut(surface))
      out.opaque = addPieces(tex, surface, argb);
  }
  release();
  textures_.push_back(tex);
  out.width = w / zoom_;
  out.height = h / zoom_;
  out.native = reinterpret_cast<uintptr_t>(tex);
  return true;
}
