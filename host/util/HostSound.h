// Host sound. The reference host plays no sound; the calls are kept so screens can say when it stops.
#pragma once

class HostSound {
public:
  static void stopAll() { ++stopCount; }
  static inline int stopCount = 0;   // times stopAll was called; read by tests
};
