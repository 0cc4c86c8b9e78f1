// MobCapcha: target, drawing and smoothing of the captcha creature.
#include "screens/MobCapcha.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostPopupFrame.h"

namespace {

// Moves cur a quarter of the way to target, keeping the fraction in sixteenths in rem.
void ease(int& cur, int& rem, int target) {
  int d = target - cur;
  if (d == 0) return;
  int a = rem + 4 * d;
  cur += a >> 4;  // arithmetic shift: the quotient toward minus infinity
  rem = a & 15;
}

}  // namespace

void MobCapcha::init() { imgMob = HostCanvas::loadImage(kImagePath); }

void MobCapcha::update() {
  const int camX = HostGameScreen::cameraX, camY = HostGameScreen::cameraY;
  const HostCharacter* me = HostCharacter::me();
  const int x = me ? me->x : 0, y = me ? me->y : 0;
  if (isAttack) {
    if (++delay == 5) {
      isAttack = false;
      delay = 0;
    }
    cmtoX = x - camX;
    cmtoY = y - camY;
  } else {
    if (HostCanvas::frameTick % 3 == 0) cmtoX = (me && me->direction == -1) ? x - camX + 20 : x - camX - 20;
    cmtoY = y - camY - 40;
  }
  dir = cmx <= x - camX ? 1 : -1;
  if (explode) {
    explode = false;
    HostEffect smoke;
    smoke.id = HostEffects::SMOKE;
    smoke.x = cmx + camX;
    smoke.y = cmy + camY;
    smoke.loops = 2;
    smoke.frameTicks = 10;
    smoke.dir = -1;
    HostEffects::add(smoke);
    // The host paints the creature once more in this frame, as it flies off toward the world origin.
    HostGameScreen::endCaptcha();
    cmtoX = -camX;
    cmtoY = -camY;
  }
  shownX = cmx, shownY = cmy, shownF = f;
  moveCamera();
}

void MobCapcha::paint(HostGraphics& g) {
  g.drawImage(HostGameScreen::captchaImage, shownX, shownY - 40, HostAnchor::CENTER);
  HostPopupFrame::paint(g, shownX - 25, shownY - 70, 50, 20, 0xFFFFFF, false);
  HostFont::boldDark.drawString(g, HostGameScreen::captchaInput, shownX, shownY - 65, 2);
  int bob = HostCanvas::frameTick % 10 > 5 ? 1 : 0;
  g.drawRegion(imgMob, 0, 40 * shownF, 40, 40, dir == 1 ? HostTransform::NONE : HostTransform::MIRROR, shownX,
               shownY + 3 + bob, HostAnchor::CENTER);
}

void MobCapcha::moveCamera() {
  ease(cmy, cmdy, cmtoY);
  ease(cmx, cmdx, cmtoX);
  if (++tF == 5) {
    tF = 0;
    f = (f + 1) % 3;
  }
}
