// HostEntry: the engine's entry object that drives the canvas each frame. Only one runs; the game's
// painting and pointer input run only while the current scene tab is the game's own.
#pragma once

#include <functional>

class HostGraphics;

class HostEntry {
 public:
  HostEntry();  // a second entry while one runs resets the tab and stays inert (it is to be destroyed)
  ~HostEntry();
  HostEntry(const HostEntry&) = delete;
  HostEntry& operator=(const HostEntry&) = delete;

  bool isActive() const { return active_; }
  // Whether the game's GUI pass and pointer input run now (the game's scene tab is current).
  static bool runsGame();
  // One frame of the canvas: update always, painting only on the game's tab.
  void frame(HostGraphics& g);
  // Pointer events are passed on only on the game's tab; false when dropped.
  bool pointerPressed(int x, int y);
  bool pointerMoved(int x, int y);
  bool pointerReleased(int x, int y);
  bool wheel(int steps);

  static inline HostEntry* current = nullptr;  // the running entry; set by the first constructor

 private:
  bool active_ = false;
};
