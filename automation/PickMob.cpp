// PickMob: the hunter's drive and the return trip.
#include "automation/PickMob.h"

#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostModTools.h"
#include "host/util/HostLog.h"

void PickMob::Update() {
  // The server asks the player to prove to be a person: the hunter waits for the answer.
  if (HostGameScreen::captchaMob) return;
  HostMobHunter::update();
}

void PickMob::GoBack() { HostTaskRunner::start(HostMobHunter::kGoBackTask, GoBackTrip()); }

namespace {
// The server wants the player to answer a captcha: like the hunter and the journey, the trip holds
// after its wait until the captcha is gone (and the server refuses its pick-ups meanwhile).
bool captchaShown() { return HostGameScreen::captchaMob; }
}  // namespace

// Every step runs inside the runner's pump, on the game thread; between steps the trip only waits.
HostTaskRunner::Task PickMob::GoBackTrip() {
  using R = HostTaskRunner;
  co_await R::sleep(GOBACK_START_WAIT, captchaShown);

  HostCharacter* me = HostCharacter::me();
  const HostMagicTree& tree = HostGameScreen::magicTree;
  if (me && !tree.isUpdating && tree.beans >= 1 && HostTileMap::mapID == HOME_MAP_BASE + me->race) {
    HostRequests::instance().magicTree(1);
    co_await R::sleep(TREE_WAIT, captchaShown);
    HostCanvas::pressKey(HostKey::CODE_FIRE);
    HostCanvas::releaseKey(HostKey::CODE_FIRE);
    co_await R::sleep(TREE_CONFIRM_WAIT, captchaShown);
  }

  // The list may change during the waits: its size is read again at every step, and the item copied.
  for (size_t i = 0; i < HostGameScreen::itemsOnMap.size(); ++i) {
    HostItemMap item = HostGameScreen::itemsOnMap[i];
    HostCharacter::placeMeAt(item.x);
    HostRequests::instance().charMove();
    co_await R::sleep(PICK_MOVE_WAIT, captchaShown);
    HostRequests::instance().pickItem(item.itemMapID);
    co_await R::sleep(PICK_WAIT, captchaShown);
  }

  HostMapTravel::startRunToMap(mapGoback);
  while (HostTileMap::mapID != mapGoback) {
    co_await R::sleep(MAP_CHECK_WAIT, captchaShown);
    // The journey ended elsewhere: it gave up (a lost connection, refused exits) or a refusal ended it,
    // and either has shown why. The trip ends with it instead of waiting for a map that will not come.
    if (HostTileMap::mapID != mapGoback && !HostMapTravel::flags.isXmapRunning) {
      HostLog::warn("return trip: the journey to map " + std::to_string(mapGoback) + " ended on map " +
                    std::to_string(HostTileMap::mapID) + "; the trip ends");
      co_return;
    }
  }
  for (int asked = 0; HostTileMap::zoneID != zoneGoback; ++asked) {
    co_await R::sleep(ZONE_RETRY_WAIT, captchaShown);
    // The answer to the last request may have come during the wait: ask only while still elsewhere.
    if (HostTileMap::zoneID == zoneGoback) break;
    if (asked >= ZONE_TRIES) {
      // The server's refusals ("Khu vực đã đầy" …) were shown; the trip ends in the zone it is in.
      HostLog::warn("return trip: zone " + std::to_string(zoneGoback) + " refused " + std::to_string(asked) +
                    " times; the trip ends");
      co_return;
    }
    HostRequests::instance().requestChangeZone(zoneGoback, -1);
  }
  co_await R::sleep(PLACE_WAIT, captchaShown);
  HostModTools::moveTo(xGoback, yGoback);
  HostGameScreen::resumeAutoPlay();
}
