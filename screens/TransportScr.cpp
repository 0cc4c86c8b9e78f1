// TransportScr: vessel and background animation, the trip clock, the speed-up and the request.
#include "screens/TransportScr.h"

#include <algorithm>

#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"
#include "host/util/HostRandom.h"
#include "resources/mResources.h"

namespace {

int64_t gems() {
  const HostCharacter* me = HostCharacter::me();
  return me ? me->gemTotal() : 0;
}

void scatter(std::vector<int>& xs, std::vector<int>& ys, int n) {
  xs.assign(static_cast<size_t>(n), 0);
  ys.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    xs[static_cast<size_t>(i)] = HostRandom::range(0, HostCanvas::width);
    ys[static_cast<size_t>(i)] = (HostCanvas::height / n) * i;
  }
}

// Moves every dash left by step; one that has left the screen comes back at the right edge.
void drift(std::vector<int>& xs, int step) {
  for (int& x : xs) {
    x -= step;
    if (x <= -21) x = HostCanvas::width;
  }
}

}  // namespace

TransportScr::TransportScr() {
  speed = 5;
  n = 20;
  scatter(posX, posY, n);
  scatter(posX2, posY2, n);
}

TransportScr& TransportScr::gI() {
  if (!instance) instance = new TransportScr();  // lives for the process, like the host's screens
  return *instance;
}

void TransportScr::start(int16_t maxTimeSeconds, int8_t vesselType) {
  time = 0;
  maxTime = maxTimeSeconds;
  type = vesselType;
  curr = last = HostClock::nowMillis();
  switchToMe();
}

void TransportScr::switchToMe() {
  if (!ship) ship = HostCanvas::loadImage("/mainImage/myTexture2dfutherShip.png");
  if (!taungam) taungam = HostCanvas::loadImage("/mainImage/taungam.png");
  isSpeed = false;
  transNow = false;
  center = nullptr;
  if (gems() >= 1 && type == 0) {
    center = std::make_shared<HostCommand>(mResources::faster.value_or(""), this, ACT_FASTER);
    // On touch the key is a button; it sits at the bottom centre, where the soft key would be.
    center->x = HostCanvas::width / 2 - center->w / 2;
    center->y = HostCanvas::height - center->h - 10;
  }
  currSpeed = 0;
  HostScreen::switchToMe();
}

void TransportScr::update() {
  int w = HostCanvas::width;
  if (type != 0)
    currSpeed += 2;
  else if (!isSpeed)
    currSpeed = maxTime != 0 ? ((w / 2) * time) / maxTime : 0;
  HostDispatcher::resumeReading();
  if (type == 1)
    cmx = 0;
  else
    cmx = (cmx + (cmx + (cmx + w / 2) / 2) / 2) / 2;
  drift(posX, speed / 2);
  drift(posX2, speed);
  if (HostCanvas::frameTick % 3 == 0) speed += isSpeed ? 2 : 1;
  int cap = isSpeed ? 80 : 25;
  if (speed > cap) speed = cap;
  curr = HostClock::nowMillis();
  if (curr - last >= 1000) {
    last = HostClock::nowMillis();
    ++time;
  }
  if (isSpeed) currSpeed += 3;
  if (currSpeed >= w / 2 + 30 && !transNow) {
    transNow = true;
    infoLinesAtRequest = HostInfo::linesAdded;
    HostRequests::instance().transportNow();
  }
  if (transNow && noTripAnswered()) {
    // The server has no trip for the character (it restarted, or the trip ended while the connection
    // was down): no map will come, so the scene gives way to the game screen.
    HostLog::warn("transport: the server holds no trip; leaving the transport screen");
    HostGameScreen::gI().switchToMe();
    return;
  }
  HostScreen::update();
}

bool TransportScr::noTripAnswered() const {
  const auto& lines = HostInfo::topInfos;
  const uint64_t fresh = std::min<uint64_t>(HostInfo::linesAdded - infoLinesAtRequest, lines.size());
  for (uint64_t i = 0; i < fresh; ++i)
    if (lines[lines.size() - 1 - static_cast<size_t>(i)] == NO_TRIP_TEXT) return true;
  return false;
}

void TransportScr::paint(HostGraphics& g) {
  int w = HostCanvas::width, h = HostCanvas::height;
  g.setColor(type != 0 ? 0x2EA4FF : 0x000000);
  g.fillRect(0, 0, w, h);
  g.setColor(type == 0 ? 0xE1DEDE : 0xA9FEFF);
  for (size_t i = 0; i < posX.size(); ++i) g.fillRect(posX[i], posY[i], 10, 2);
  int x = cmx + currSpeed, y = h / 2;
  if (type == 0)
    g.drawRegion(ship, 0, 0, 72, 95, HostTransform::MIRROR_ROT90, x, y, HostAnchor::CENTER);
  else if (type == 1)
    g.drawRegion(taungam, 0, 0, 144, 79, HostTransform::MIRROR, x, y, HostAnchor::CENTER);
  g.setColor(type == 0 ? 0xE3E3E3 : 0x72FDFF);
  for (size_t i = 0; i < posX2.size(); ++i) g.fillRect(posX2[i], posY2[i], 18, 3);
  HostScreen::paint(g);
}

void TransportScr::perform(int idAction, int) {
  switch (idAction) {
    case ACT_FASTER:
      HostCanvas::showYesNoDialog(mResources::fasterQuestion.value_or(""),
                                  std::make_shared<HostCommand>(mResources::YES, this, ACT_YES),
                                  std::make_shared<HostCommand>(mResources::NO, this, ACT_NO));
      return;
    case ACT_YES:
      if (gems() <= 0) return;
      isSpeed = true;
      HostCanvas::closeDialog();
      center = nullptr;
      return;
    case ACT_NO:
      HostCanvas::closeDialog();
      return;
    default:
      return;
  }
}
