// Info lines at the top of the game screen and the wait indicator.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class HostGraphics;

class HostInfo {
 public:
  static void showWait() { waitShown = true; }
  static void hideWait() { waitShown = false; }
  // Every info text passes the filter first (the travel front end reads it), then is shown.
  static void addTopInfo(const std::string& text);
  // Once a frame: the lines whose time is up leave, oldest first.
  static void update();
  static void paint(HostGraphics& g);

  static inline bool waitShown = false;
  static inline std::deque<std::string> topInfos;    // newest last; at most kMaxLines
  static inline uint64_t linesAdded = 0;             // lines ever added; counted by addTopInfo
  static inline std::deque<int64_t> topInfoUntilMs;  // HostClock ms at which each line of topInfos leaves
  static constexpr size_t kMaxLines = 4;
  static constexpr int64_t kLineShowMs = 4000;  // long enough to read a line twice
};
