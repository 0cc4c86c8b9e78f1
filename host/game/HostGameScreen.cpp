// The game screen: per-frame order of the game's update and paint, with the client's hook points.
#include "host/game/HostGameScreen.h"

#include "host/HostHooks.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameHud.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostPlayerMessages.h"
#include "host/game/HostPlayerPick.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostWorldView.h"
#include "host/input/HostCanvas.h"
#include "host/toolkit/HostModTools.h"
#include "host/toolkit/HostTaskRunner.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostChatFieldView.h"
#include "host/ui/HostEffects.h"

HostGameScreen& HostGameScreen::gI() {
  static HostGameScreen screen;
  instance = &screen;
  return screen;
}

void HostGameScreen::loadImages() {
  // Again after a change of the image loader, whose cache held the last ones.
  static uint64_t loadedFor = ~uint64_t{0};
  if (loadedFor == HostCanvas::imageGeneration()) return;
  loadedFor = HostCanvas::imageGeneration();
  statusPanelImage = HostCanvas::loadImage("/mainimage/status_panel.png");
  autoMenuImage = HostCanvas::loadImage("/mainimage/auto_menu.png");
  buttonImage = HostCanvas::loadImage("/mainimage/button.png");
  buttonFocusImage = HostCanvas::loadImage("/mainimage/button_focus.png");
}

void HostGameScreen::startYesNoPopup(const std::string& info, HostCommandPtr yes, HostCommandPtr no) {
  if (!HostHooks::table().makeYesNoPopup) return;
  yesNoPopup = HostHooks::table().makeYesNoPopup();
  if (yesNoPopup) yesNoPopup->setPopUp(info, std::move(yes), std::move(no));
}

bool HostGameScreen::typeCaptchaKey(char key) {
  if (!captchaMob) return false;
  size_t blank = captchaInput.find(kCaptchaBlank);
  if (blank == std::string::npos) return false;
  captchaInput[blank] = key;
  return true;
}

bool HostGameScreen::eraseCaptchaKey() {
  if (!captchaMob) return false;
  size_t blank = captchaInput.find(kCaptchaBlank);
  size_t typed = blank == std::string::npos ? captchaInput.size() : blank;
  if (typed == 0) return false;
  captchaInput[typed - 1] = kCaptchaBlank;
  return true;
}

bool HostGameScreen::captchaTyped() {
  return captchaMob && !captchaInput.empty() && captchaInput.find(kCaptchaBlank) == std::string::npos;
}

void HostGameScreen::loadCamera(bool full, int x, int y) {
  HostCharacter* me = HostCharacter::me();
  int cx = x >= 0 ? x : (me ? me->x : 0);
  int cy = y >= 0 ? y : (me ? me->y : 0);
  int tx = cx - HostCanvas::halfWidth;
  int ty = cy - HostCanvas::halfHeight;
  if (full) {
    cameraX = tx;
    cameraY = ty;
  } else {
    cameraX += (tx - cameraX) / 4;
    cameraY += (ty - cameraY) / 4;
  }
}

void HostGameScreen::update() {
  loadImages();
  // The popup may end itself in its update; hold it until the call returns.
  if (auto popup = yesNoPopup) popup->update();
  HostTaskRunner::pump();
  if (HostModTools::updateSwitch) {
    if (HostHooks::table().travelUpdate) HostHooks::table().travelUpdate();
    HostModTools::update();
  }
  bool journey = HostHooks::table().isJourneyRunning && HostHooks::table().isJourneyRunning();
  if (!journey && HostHooks::table().hunterUpdate) HostHooks::table().hunterUpdate();
  HostEffects::update();
  HostChatFieldView::update();
  HostPlayerControl::update();
  HostWorldView::update();
  // Last, so the creature's step sees where the character and the camera are for this frame's paint;
  // a step that ends the captcha still has its creature painted in this frame.
  captchaEnding = false;
  if (captchaMob && HostHooks::table().captchaUpdate) {
    HostHooks::table().captchaUpdate();
    captchaEnding = !captchaMob;
  }
}

void HostGameScreen::updateKey() {
  // Accepting an invitation: "#" (or "y" on a full keyboard), or a tap on its button.
  if (auto popup = yesNoPopup; popup && popup->cmdYes) {
    bool accept = (HostCanvas::keyPressed[HostKey::SLOT_HASH] && !captchaMob) ||
                  (HostTextField::isQwerty && (HostCanvas::lastKeyCode == 'y' || HostCanvas::lastKeyCode == 'Y')) ||
                  (HostCanvas::isTouch && HostCanvas::pointerJustReleased && popup->cmdYes->isPointerPressInside());
    if (accept) {
      HostCanvas::keyPressed[HostKey::SLOT_HASH] = false;
      yesNoPopup.reset();
      popup->cmdYes->performAction();
      return;
    }
  }
  if (HostPlayerPick::updateMenu()) return;  // the menu of a picked player takes the input while shown
  // The captcha's on-screen keys lie over the world and the HUD's row; their taps are theirs.
  if (captchaMob && HostHooks::table().captchaPointer && HostHooks::table().captchaPointer()) return;
  if (HostModTools::updateKey()) return;
  if (HostGameHud::updateKey()) return;
  updateCommands();
  if (HostPlayerPick::updateKey()) return;  // the pick key, or a tap on another player
  HostPlayerControl::updateKey();           // what is left: walking, jumping, exits
}

void HostGameScreen::paint(HostGraphics& g) {
  HostWorldView::paint(g);
  HostDuel::paint(g);
  HostGameHud::paint(g);
  HostPlayerPick::paint(g);
  HostModTools::paint(g);
  if ((captchaMob || captchaEnding) && HostHooks::table().captchaPaint) HostHooks::table().captchaPaint(g);
  HostWorldView::paintEffects(g);
  if (HostHooks::table().gameScreenPaintEnd) HostHooks::table().gameScreenPaintEnd(g);
  HostChatFieldView::paint(g);
}

void HostGameScreen::onChatFromMe(const std::string& text, const std::string&) {
  if (text.empty()) return;
  HostWorldView::say(text);
  HostPlayerMessages::sendChat(text);
}
