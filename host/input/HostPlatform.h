// What the platform tells the host: the kind of build and the engine's raw pointer state.
#pragma once

class HostPlatform {
public:
  static inline bool isDesktop = true;   // a desktop build: the list keys are slots 21 and 22
};

class PlatformInput {
public:
  // The primary mouse or touch button is held in this frame (set by the platform loop).
  static inline bool primaryButtonHeld = false;
};
