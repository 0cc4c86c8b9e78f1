// Info lines and the wait indicator.
#include "host/ui/HostInfo.h"

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"

void HostInfo::addTopInfo(const std::string& text) {
  if (auto& filter = HostHooks::table().topInfoFilter) filter(text);
  topInfos.push_back(text);
  ++linesAdded;
  while (topInfos.size() > kMaxLines) topInfos.pop_front();
}

void HostInfo::paint(HostGraphics& g) {
  int y = 2;
  for (const auto& line : topInfos) {
    HostFont::boldYellow.drawStringBorder(g, line, HostCanvas::halfWidth, y, 2, HostFont::grey);
    y += 12;
  }
  if (waitShown) HostCanvas::paintWaitSpinner(g, HostCanvas::halfWidth, HostCanvas::halfHeight);
}
