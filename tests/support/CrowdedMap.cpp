// The crowded map through the embedded server's dev control.
#include "tests/support/CrowdedMap.h"

#include <iostream>

#include "automation/ShowBoss.h"
#include "client/ClientApp.h"
#include "features/TorvaneFeatures.h"
#include "host/game/HostCombat.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostWorldView.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostEntry.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostClock.h"

namespace CrowdedMap {

namespace {

// Frames, not real time, bound every wait: the drops last a minute of the frames' clock.
template <class Done>
bool framesUntil(ClientApp& app, int frames, Done done) {
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frame and one met by the final frame still counts.
  for (int i = 0; i < frames && !done(); ++i) app.frame();
  return done();
}

}  // namespace

bool command(ClientApp& app, const std::string& words) {
  std::string error;
  if (app.serverCommand(words, error)) return true;
  std::cerr << "server " << words << ": " << error << "\n";
  return false;
}

bool putUp(ClientApp& app) {
  // With the notifications off, changingTexts leaves the boss lines out of its key.
  HostModTools::showBossNotifications = false;
  HostMobHunter::settings.isAutoPickItems = false;
  if (HostTileMap::mapID != kMap) {
    // A submarine trip of no time: its scene asks for the arrival after a few seconds of frames.
    if (!command(app, "transport 0 1 " + std::to_string(kMap))) return false;
    if (!framesUntil(app, 600, [] { return HostTileMap::mapID == kMap && HostEntry::runsGame(); })) return false;
  }
  // Two billion still fits a signed 32-bit integer, whose top is 2,147,483,647.
  if (!command(app, "hp 2000000000")) return false;
  if (!command(app, "crowd near " + std::to_string(kMonsters) + " " + std::to_string(kPlayers) + " " +
                        std::to_string(kItems)))
    return false;
  // The wait ends at 3 + 58 = 61 monsters, 100 drops and 20 characters, or fails after 300 frames.
  return framesUntil(app, 300, [] {
    return HostGameScreen::monsters.size() >= 3 + kMonsters && HostGameScreen::itemsOnMap.size() >= kItems &&
           HostGameScreen::charsInMap.size() >= kPlayers;
  });
}

bool addFar(ClientApp& app) {
  // Read before the command, so the wait is for growth by 600 - 3 - 58 = 539; on top of putUp's 61
  // monsters that makes 600.
  const size_t before = HostGameScreen::monsters.size();
  if (!command(app, "crowd far " + std::to_string(kFarMonsters) + " 0 0")) return false;
  return framesUntil(app, 300, [before] { return HostGameScreen::monsters.size() >= before + kFarMonsters; });
}

bool shows() {
  // Three quarters of 60 is 45, so up to 15 monsters may be undrawn; an open feature view makes
  // this false too.
  return HostEntry::runsGame() && HostTileMap::mapID == kMap && TorvaneFeatures::view == TorvaneFeatures::VIEW_NONE &&
         HostWorldView::monstersDrawn >= kOnScreenMonsters * 3 / 4;
}

void strike(int frame) {
  if (frame % kAttackEveryFrames == 0) HostCanvas::pressKey(HostKey::CODE_FIRE);
}

bool warmUp(ClientApp& app) {
  bool seen[2][2] = {};  // [on the character][in the paler font]
  auto all = [&] { return seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]; };
  // Even when each kind has been seen early, the first 60 frames run; after that the loop stops at
  // the first full set.
  for (int i = 0; i < 600 && (i < 60 || !all()); ++i) {
    strike(i);
    app.frame();
    const int64_t now = HostClock::nowMillis();
    for (const HostDamageNumber& n : HostCombat::numbers) {
      const int64_t age = now - n.bornMs;
      // The second index is 1 in the last third of the rise: were the rise 900 ms, an age of 600
      // gives 1800 >= 1800, the paler font. Numbers past their rise are not counted as seen.
      if (n.used && age >= 0 && age < HostCombat::kNumberRiseMs)
        seen[n.onPlayer ? 1 : 0][age * 3 >= HostCombat::kNumberRiseMs * 2 ? 1 : 0] = true;
    }
  }
  return all();
}

std::string changingTexts() {
  std::string key;
  const int64_t now = HostClock::nowMillis();
  if (HostModTools::showBossNotifications)
    for (int i = 0; i < HostModTools::bossList.size(); ++i)
      if (auto* b = dynamic_cast<ShowBoss*>(HostModTools::bossList[i].get()))
        key += ShowBoss::TimeText(HostClock::localTicks() - b->time) + "|";
  key += std::to_string(HostInfo::linesAdded) + "|";
  // A bubble leaves the key once its time is up, so its disappearance changes the key as its
  // arrival does.
  for (const HostCharacter& c : HostGameScreen::charsInMap)
    if (!c.saying.empty() && now < c.sayUntilMs) key += c.saying + "|";
  return key;
}

}  // namespace CrowdedMap
