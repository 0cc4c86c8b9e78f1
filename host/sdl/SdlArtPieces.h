// SdlArtPieces: a picture with transparency cut into rectangles that a software renderer draws
// cheaply: the wholly opaque ones copied row by row, the wholly transparent ones left out, and only the
// rest blended pixel by pixel.
#pragma once

#include <SDL.h>

#include <vector>

class SdlArtPieces {
 public:
  struct Piece {
    SDL_Rect r{0, 0, 0, 0};  // texture px
    bool opaque = false;     // every pixel of full alpha: drawn from `copy` without blending
  };

  // Whether cut can read the picture: 32 bits a pixel with alpha in the top byte (ARGB, ABGR).
  static bool canCut(const SDL_Surface* s);
  // The pieces of such a picture: together they hold every pixel whose alpha is not 0, each once.
  // Empty when the picture has no visible pixel or cannot be read.
  static std::vector<Piece> cut(SDL_Surface* s);
  // Whether drawing the pieces saves anything over blending the whole picture.
  static bool worthIt(const std::vector<Piece>& pieces, int w, int h);

  std::vector<Piece> pieces;
  SDL_Texture* copy = nullptr;  // the picture in the target's format, without blending; owned by the loader
};
