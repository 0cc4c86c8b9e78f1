// SessionRecorder: writes a session as a script that a headless run replays frame for frame: the
// player's input (pointer, keys, text, wheel), every message dispatched, the connection's events and,
// for a window's real clock, the time of each frame, between "frames N" lines. The first line names
// the build and the options; "ready" marks the end of the login, before the first frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class HostMessage;
struct HostInputEvent;

class SessionRecorder {
 public:
  ~SessionRecorder();
  // Creates file and writes the header line "recorded <header>"; false with error set when it cannot.
  bool open(const std::string& file, const std::string& header, std::string& error);
  bool isOpen() const { return out_ != nullptr; }

  void input(const HostInputEvent& e);
  void clientKey(int platformKey);
  void message(const HostMessage& m);
  void connected();
  void lost(const std::string& reason);
  // At the start of every frame: "ready" before the first, and the frame's time when it is real.
  void frameStarting(bool realClock, int64_t nowMs);
  void frameDone() { ++pendingFrames_; }
  // The frames not yet written, "quit", and the file closed.
  void close();

 private:
  void line(const std::string& text);
  std::FILE* out_ = nullptr;
  int pendingFrames_ = 0;
  bool started_ = false;
};
