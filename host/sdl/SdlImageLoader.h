// SdlImageLoader: images by logical path from the resource folder of the zoom level, as textures.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/draw/HostImage.h"
#include "host/sdl/SdlArtPieces.h"

class SdlImageLoader final : public HostImageLoader {
 public:
  // Images of zoom Z are Z times larger in pixels than their logical size. software: the renderer draws
  // in software, so art with transparency is drawn by its pieces (piecesOf), and opaque art and pieces
  // come from streaming ARGB8888 textures without blending, whose rows a backend may copy itself.
  SdlImageLoader(SDL_Renderer* renderer, std::string resourceRoot, int zoom, bool software = false);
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
  // The pieces of a texture this loader made of art with transparency; null when it is drawn whole.
  static const SdlArtPieces* piecesOf(SDL_Texture* tex);

  // The art rasterised by the build ("<build>/res").
  static std::string builtResourceRoot();

 private:
  // The cut of tex (decoded as surface), when it saves anything; returns the largest opaque piece in
  // logical px (or empty). argb: the surface in the screen's format, made here if needed.
  HostRect addPieces(SDL_Texture* tex, SDL_Surface* surface, SDL_Surface*& argb);
  SDL_Texture* opaqueTexture(SDL_Surface* argb);  // drawn without blending; null when SDL refused

  SDL_Renderer* renderer_;
  std::string root_;
  int zoom_;
  bool software_;
  std::vector<SDL_Texture*> textures_;                 // owned, the pieces' copies too
  std::vector<std::unique_ptr<SdlArtPieces>> pieces_;  // the textures' user data
  std::unordered_set<std::string> reported_;           // paths whose failure was logged
};
