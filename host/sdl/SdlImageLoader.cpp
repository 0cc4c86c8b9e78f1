// SdlImageLoader: path resolution and PNG loading through SDL_image.
#include "host/sdl/SdlImageLoader.h"

#include <SDL_image.h>

#include <utility>

#include "host/util/HostLog.h"

#ifndef TORVANE_RESOURCE_ROOT
#define TORVANE_RESOURCE_ROOT "res"
#endif

std::string SdlImageLoader::builtResourceRoot() { return TORVANE_RESOURCE_ROOT; }

SdlImageLoader::SdlImageLoader(SDL_Renderer* renderer, std::string resourceRoot, int zoom)
    : renderer_(renderer), root_(std::move(resourceRoot)), zoom_(zoom < 1 ? 1 : (zoom > 4 ? 4 : zoom)) {}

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
  SDL_Texture* tex = IMG_LoadTexture(renderer_, file.c_str());
  if (!tex) return fail("cannot load " + file + ": " + IMG_GetError());
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  if (w < zoom_ || h < zoom_) {
    SDL_DestroyTexture(tex);
    return fail(file + " is smaller than one logical pixel");
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  textures_.push_back(tex);
  out.width = w / zoom_;
  out.height = h / zoom_;
  out.native = reinterpret_cast<uintptr_t>(tex);
  return true;
}
