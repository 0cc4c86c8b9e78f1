// torvane_bare_frame: the least a headless client start can cost, the yardstick of the client's cold
// start: SDL with its software renderer into an offscreen surface of the client's size (640 x 360 at
// zoom 2), SDL_ttf with the client's three faces opened, one line of text drawn and one frame
// presented, then exit. No content, no server, no login.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "host/sdl/SdlFonts.h"

int main() {
  constexpr int kWidth = 640 * 2, kHeight = 360 * 2;
  if (SDL_Init(SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  int code = 0;
  {
    SdlFonts fonts(2);
    TTF_Font* face = fonts.face(SdlFonts::FACE_REGULAR);
    SDL_SetRenderDrawColor(renderer, 0x2B, 0x3F, 0x66, 0xFF);
    SDL_RenderClear(renderer);
    if (SDL_Surface* text = face ? TTF_RenderUTF8_Blended(face, "Torvane", SDL_Color{255, 255, 255, 255}) : nullptr) {
      if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, text)) {
        SDL_Rect at{10, 10, text->w, text->h};
        SDL_RenderCopy(renderer, t, nullptr, &at);
        SDL_DestroyTexture(t);
      }
      SDL_FreeSurface(text);
    } else {
      std::fprintf(stderr, "the fonts did not open\n");
      code = 1;
    }
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return code;
}
