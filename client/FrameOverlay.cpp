// The frame overlay: a ring of frame times, their percentiles, and one painted line.
#include "client/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"

namespace {

constexpr int kRecomputeFrames = 10;  // the percentiles move slowly; sorting each frame buys nothing

}  // namespace

void FrameOverlay::noteFrame(int64_t nowMs, int drawCalls) {
  drawCalls_ = drawCalls;
  if (lastFrameMs_ >= 0) {
    frameMs_[static_cast<size_t>(next_)] = static_cast<int>(std::clamp<int64_t>(nowMs - lastFrameMs_, 0, 1 << 20));
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
  }
  lastFrameMs_ = nowMs;
  if (++sinceRecompute_ >= kRecomputeFrames || p50_ < 0) recompute();
}

void FrameOverlay::noteRequestSent(int64_t nowMs) {
  if (sentAtMs_ < 0) sentAtMs_ = nowMs;
}

void FrameOverlay::noteMessageReceived(int64_t nowMs) {
  if (sentAtMs_ < 0) return;
  rttMs_ = static_cast<int>(std::clamp<int64_t>(nowMs - sentAtMs_, 0, 1 << 20));
  sentAtMs_ = -1;
}

void FrameOverlay::recompute() {
  sinceRecompute_ = 0;
  if (count_ == 0) return;
  std::array<int, kFrames> sorted = frameMs_;
  auto end = sorted.begin() + count_;
  std::sort(sorted.begin(), end);
  // Nearest rank: the smallest time that at least p% of the frames do not exceed.
  auto rank = [&](int p) { return sorted[static_cast<size_t>(std::max(0, (p * count_ + 99) / 100 - 1))]; };
  p50_ = rank(50);
  p99_ = rank(99);
}

void FrameOverlay::paint(HostGraphics& g) {
  if (!shown) return;
  if (p50_ != shownP50_ || p99_ != shownP99_ || drawCalls_ != shownDraws_ || rttMs_ != shownRtt_) {
    shownP50_ = p50_, shownP99_ = p99_, shownDraws_ = drawCalls_, shownRtt_ = rttMs_;
    char line[96];
    char rtt[16] = "-";
    if (rttMs_ >= 0) std::snprintf(rtt, sizeof rtt, "%d ms", rttMs_);
    std::snprintf(line, sizeof line, "frame p50 %d ms  p99 %d ms  draws %d  RTT %s", p50_, p99_, drawCalls_, rtt);
    text_ = line;
  }
  int w = HostFont::boldWhite.widthOf(text_);
  g.fillRect(2, 2, w + 8, 16, 0x000000, 0.6f);
  HostFont::boldWhite.drawString(g, text_, 6, 4, 0);
}
