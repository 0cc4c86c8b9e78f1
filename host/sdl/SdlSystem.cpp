// SdlSystem: reference-counted start and stop of the SDL libraries.
#include "host/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "host/util/HostLog.h"

// Starts SDL and SDL_ttf with the first successful acquire and stops them with the last release,
// with a second count for video. A successful acquire needs one release with the same flag; a
// failed one changes neither count.
bool SdlSystem::acquire(bool video) {
  if (users_ == 0) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      HostLog::error(std::string("SDL could not start: ") + SDL_GetError());
      return false;
    }
    if (TTF_Init() != 0) {
      HostLog::error(std::string("SDL_ttf could not start: ") + TTF_GetError());
      SDL_Quit();
      return false;
    }
  }
  if (video && videoUsers_ == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    HostLog::error(std::string("SDL video could not start: ") + SDL_GetError());
    // With no earlier user this very call started the libraries, so it stops them again.
    if (users_ == 0) {
      TTF_Quit();
      SDL_Quit();
    }
    return false;
  }
  ++users_;
  if (video) ++videoUsers_;
  return true;
}

void SdlSystem::release(bool video) {
  if (users_ == 0) return;
  if (video && videoUsers_ > 0 && --videoUsers_ == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (--users_ == 0) {
    TTF_Quit();
    SDL_Quit();
  }
}
