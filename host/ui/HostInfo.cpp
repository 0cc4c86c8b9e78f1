// Info lines and the wait indicator.
#include "host/ui/HostInfo.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/util/HostClock.h"

void HostInfo::addTopInfo(const std::string& text) {
  if (auto& filter = HostHooks::table().topInfoFilter) filter(text);
  // A line never leaves before the one above it, so they go oldest first even if the clock steps back.
  int64_t until = HostClock::nowMillis() + kLineShowMs;
  if (!topInfoUntilMs.empty()) until = std::max(until, topInfoUntilMs.back());
  topInfos.push_back(text);
  ++linesAdded;
  topInfoUntilMs.push_back(until);
  while (topInfos.size() > kMaxLines) topInfos.pop_front();
  while (topInfoUntilMs.size() > topInfos.size()) topInfoUntilMs.pop_front();
}

void HostInfo::update() {
  const int64_t now = HostClock::nowMillis();
  // Lines put in or taken out directly (tests, a cleared list) start their time again.
  if (topInfoUntilMs.size() != topInfos.size()) topInfoUntilMs.assign(topInfos.size(), now + kLineShowMs);
  while (!topInfos.empty() && topInfoUntilMs.front() <= now) {
    topInfos.pop_front();
    topInfoUntilMs.pop_front();
  }
}

void HostInfo::paint(HostGraphics& g) {
  int y = 2;
  for (const auto& line : topInfos) {
    HostFont::boldYellow.drawStringBorder(g, line, HostCanvas::halfWidth, y, 2, HostFont::grey);
    y += 12;
  }
  if (waitShown) HostCanvas::paintWaitSpinner(g, HostCanvas::halfWidth, HostCanvas::halfHeight);
}
