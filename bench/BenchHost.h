// BenchHost: the reference host on the benchmark's backends: a virtual clock, images of fixed sizes
// with distinct texture handles, the command-list renderer, a connection that only counts, and the
// hub's hooks and handlers wired as the client wires them.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "bench/CommandListBackend.h"
#include "host/draw/HostGraphics.h"
#include "host/draw/HostImage.h"
#include "host/net/HostConnection.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"

// Serves the images registered with set(); every other path is missing.
class BenchImageLoader final : public HostImageLoader {
 public:
  void set(const std::string& path, int w, int h) { sizes_[path] = {w, h}; }
  bool load(std::string_view path, HostImage& out) override;

 private:
  std::map<std::string, std::pair<int, int>, std::less<>> sizes_;
  uintptr_t nextTexture_ = 1;
};

// Keeps nothing of what is sent, so a long run does not grow a buffer.
class CountingConnection final : public HostConnection {
 public:
  bool send(const HostMessage&) override {
    ++sent;
    return true;
  }
  bool isConnected() const override { return true; }
  void clearSendingMessages() override {}
  long sent = 0;
};

class BenchHost {
 public:
  static constexpr int kWidth = 960, kHeight = 540;  // logical px of a phone in landscape
  static constexpr int kFrameMillis = 16;

  BenchHost();
  ~BenchHost();
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  // Frame boundaries around the layer's calls: the renderer starts and submits, the host clears the
  // frame's input and the clock moves on by one frame.
  void beginFrame();
  void endFrame();

  HostVirtualClock& clock;
  BenchImageLoader images;
  CommandListBackend backend;
  HostGraphics g{backend};
  CountingConnection connection;
  HostPanel panel;
};
