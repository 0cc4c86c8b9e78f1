// FrameOverlay: the F3 overlay in the top-left corner: frame time p50 and p99 over the last 120
// frames, draw calls of the last frame, and the connection's round-trip time (from a request to the
// next message that arrives).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class HostGraphics;

class FrameOverlay {
 public:
  static constexpr int kFrames = 120;

  bool shown = false;  // toggled by F3

  // Once a frame, before painting: the time since the previous frame and the last frame's draw calls.
  void noteFrame(int64_t nowMs, int drawCalls);
  void noteRequestSent(int64_t nowMs);
  void noteMessageReceived(int64_t nowMs);
  void paint(HostGraphics& g);

  // What the overlay shows; p50 and p99 in ms, -1 before two frames (or before a reply for rtt).
  int p50() const { return p50_; }
  int p99() const { return p99_; }
  int rttMs() const { return rttMs_; }
  const std::string& text() const { return text_; }

 private:
  void recompute();
  std::array<int, kFrames> frameMs_{};  // a ring of frame times
  int count_ = 0, next_ = 0;
  int64_t lastFrameMs_ = -1;
  int drawCalls_ = 0;
  int64_t sentAtMs_ = -1;  // a request waiting for the next message; -1 none
  int rttMs_ = -1;
  int p50_ = -1, p99_ = -1;
  int sinceRecompute_ = 0;
  // The painted line, rebuilt only when a shown number changes.
  std::string text_;
  int shownP50_ = -2, shownP99_ = -2, shownDraws_ = -2, shownRtt_ = -2;
};
