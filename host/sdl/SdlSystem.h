// SdlSystem: start and stop of SDL and SDL_ttf, shared by every backend of the process.
#pragma once

class SdlSystem {
 public:
  // Starts the libraries on first use; video only when a window is wanted (the offscreen surface
  // renderer needs none). Returns false, with the reason logged, when a library cannot start.
  static bool acquire(bool video);
  // Stops them after the last user.
  static void release(bool video);

 private:
  static inline int users_ = 0;       // live acquire calls; set by acquire/release
  static inline int videoUsers_ = 0;  // of which asked for video
};
