// The player's duel: its state, the blows between duellists, the winner's line.
#include "host/game/HostDuel.h"

#include <algorithm>

#include "host/draw/HostFont.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostCombat.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostClock.h"

// Follows the player's duel through two server messages. The state message sets or clears
// opponentId, which HostCombat::attackNearest reads to pick its first target, and the end of a
// duel also leaves a winner's line that paint shows until its deadline. Blows between players go
// to HostCombat as damage numbers, with the red flash when the player is the one hit.
void HostDuel::registerHandlers() {
  HostDispatcher::registerHandler(HostCmd::DUEL_STATE, onDuelState);
  HostDispatcher::registerHandler(HostCmd::PLAYER_HURT, onPlayerHurt);
}

void HostDuel::unregisterHandlers() {
  HostDispatcher::unregisterHandler(HostCmd::DUEL_STATE);
  HostDispatcher::unregisterHandler(HostCmd::PLAYER_HURT);
}

void HostDuel::reset() {
  opponentId = kNone;
  opponentName.clear();
  endLine.clear();
  endLineUntilMs = 0;
}

void HostDuel::onDuelState(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int state = r.readByte();
  const int opponent = r.readInt();
  std::string name = r.readUTF();
  const int winner = r.readInt();
  if (state == 0) {
    opponentId = opponent;
    opponentName = std::move(name);
    // A zero deadline hides the last duel's winner line at once, though endLine keeps its text.
    endLineUntilMs = 0;
    HostInfo::addTopInfo(kStarted + opponentName);
    return;
  }
  if (state != 1) return;
  const HostCharacter* me = HostCharacter::me();
  // The player's id gives the player's own name, the opponent's id the name in this message, and
  // any other id the name stored when the duel began.
  const std::string& winnerName = me && winner == me->charId ? me->name : winner == opponent ? name : opponentName;
  opponentId = kNone;
  endLine = winnerName + kWon;
  endLineUntilMs = HostClock::nowMillis() + kEndLineMs;
  HostInfo::addTopInfo(endLine);
}

void HostDuel::onPlayerHurt(HostMessage& msg) {
  HostReader& r = msg.reader();
  // The reads run left to right in message order. The floor of 1 keeps the clamp below valid: hp 5
  // with hpMax 0 is stored as 1 of 1.
  const int target = r.readInt(), hp = r.readInt(), hpMax = std::max(1, r.readInt()), damage = r.readInt();
  r.readInt(), r.readByte();  // the attacker and its skill
  HostCharacter* me = HostCharacter::me();
  if (me && me->charId == target) {
    // The player's own HP comes with its stats (-32); the blow shows as a monster's would.
    HostCombat::addNumber(me->x, me->y - 44, damage, true);
    HostCombat::hitFlashUntilMs = HostClock::nowMillis() + HostCombat::kHitFlashMs;
    return;
  }
  for (HostCharacter& c : HostGameScreen::charsInMap) {
    if (c.charId != target) continue;
    c.hpMax = hpMax;
    c.hp = std::clamp(hp, 0, hpMax);
    HostCombat::addNumber(c.x, c.y - 44, damage, false);
    return;
  }
}

void HostDuel::paint(HostGraphics& g) {
  if (endLine.empty() || HostClock::nowMillis() >= endLineUntilMs) return;
  HostFont::boldYellow.drawStringBorder(g, endLine, HostCanvas::halfWidth, HostCanvas::height / 3, 2,
                                        HostFont::boldDark);
}
