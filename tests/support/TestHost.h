// A host on test backends for driving the real frame loop: virtual clock, fixed-advance font metrics,
// images of chosen sizes, a recording renderer and a connection that keeps what was sent.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/HostGraphics.h"
#include "host/draw/RecordingBackend.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostConnection.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"

// Serves the images a test registers; every other path is missing.
class TestImageLoader final : public HostImageLoader {
 public:
  // opaque: the part of the image wholly of opaque pixels (HostImage::opaque), empty for none.
  void set(const std::string& path, int w, int h, HostRect opaque = {}) { images_[path] = {w, h, opaque}; }
  bool load(std::string_view path, HostImage& out) override {
    requested.emplace_back(path);
    auto it = images_.find(std::string(path));
    if (it == images_.end()) return false;
    out.width = it->second.w;
    out.height = it->second.h;
    out.opaque = it->second.opaque;
    return true;
  }

  bool wasRequested(std::string_view path) const {
    for (const std::string& p : requested)
      if (p == path) return true;
    return false;
  }
  std::vector<std::string> requested;  // every path asked for, in order

 private:
  struct Image {
    int w = 0, h = 0;
    HostRect opaque;
  };
  std::map<std::string, Image> images_;
};

class TestHost {
 public:
  // A 640 x 360 desktop host on the game screen, with a player past the tutorial.
  TestHost();
  ~TestHost();

  // Registers an image size; call before the first frame that loads it.
  void image(const std::string& path, int w, int h, HostRect opaque = {}) { images.set(path, w, h, opaque); }

  void frame();  // one frame through HostCanvas::frame
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void tap(int x, int y);      // press in one frame, release at the same place in the next
  void press(int x, int y);    // press, then a frame
  void moveTo(int x, int y);   // pointer move (hover, or drag while down), then a frame
  void release(int x, int y);  // release, then a frame
  void hover(int x, int y);    // hover without a frame
  void key(int code);          // key press and release, then a frame
  void wheel(int steps);       // wheel, then a frame

  HostVirtualClock& clock;
  TestImageLoader images;
  RecordingBackend backend;
  HostGraphics g{backend};
  TestConnection connection;
  HostPanel panel;
};
