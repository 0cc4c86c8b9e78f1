// SdlImageLoader: images by logical path from the resource folder of the zoom level, as textures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/draw/HostImage.h"

class SdlImageLoader final : public HostImageLoader {
 public:
  // Images of zoom Z are Z times larger in pixels than their logical size.
  SdlImageLoader(SDL_Renderer* renderer, std::string resourceRoot, int zoom);
  // Destroys every texture it made: uninstall it from HostCanvas first (HostCanvas::useImageLoader).
  ~SdlImageLoader() override;
  SdlImageLoader(const SdlImageLoader&) = delete;
  SdlImageLoader& operator=(const SdlImageLoader&) = delete;

  // Loads "<root>/x<zoom>/<path in lower case>"; out gets the logical size (pixels / zoom) and the
  // texture. False for a missing or unreadable file, logged once per path.
  bool load(std::string_view path, HostImage& out) override;

  // The file of a logical path, or "" for a path that would leave the resource folder.
  std::string resolve(std::string_view path) const;

  int zoom() const { return zoom_; }
  const std::string& root() const { return root_; }
  int texturesCreated() const { return static_cast<int>(textures_.size()); }

  // The art rasterised by the build ("<build>/res").
  static std::string builtResourceRoot();

 private:
  SDL_Renderer* renderer_;
  std::string root_;
  int zoom_;
  uint32_t rgb24Texture_;                     // the renderer's texture format for art without alpha
  std::vector<SDL_Texture*> textures_;        // owned
  std::unordered_set<std::string> reported_;  // paths whose failure was logged
};
