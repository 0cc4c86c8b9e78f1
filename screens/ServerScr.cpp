// ServerScr: grid layout, focus and key moves, and handing the chosen server to the host's list.
#include "screens/ServerScr.h"

#include "host/draw/HostGraphics.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostSession.h"
#include "host/util/HostClock.h"
#include "host/util/HostSound.h"
#include "resources/mResources.h"

namespace {
constexpr int ACT_GLOBAL = 97, ACT_VIETNAM = 98, ACT_SELECTED = 99;
// The yes/no of a change of server during play; the parameter of the yes is the chosen host-list index.
constexpr int ACT_CHANGE_YES = 95, ACT_CHANGE_NO = 96;
}  // namespace

ServerScr::ServerScr() {
  int bg = static_cast<int>(HostClock::nowMillis() % 9);
  HostTileMap::setBackground((bg == 5 || bg == 6) ? 4 : bg);
  HostGameScreen::loadCamera(true, -1, -1);
  HostGameScreen::setCamera(100, 200);
}

ServerScr& ServerScr::gI() {
  static ServerScr screen;
  return screen;
}

void ServerScr::switchToMe() {
  HostSound::stopAll();
  HostScreen::switchToMe();
  cmdGlobal = std::make_shared<HostCommand>("VIỆT NAM", this, ACT_VIETNAM);
  cmdVietNam = std::make_shared<HostCommand>("GLOBAL", this, ACT_GLOBAL);
  cmdVietNam->x = 50;
  vecServer = {};
  vecServer.addElement(cmdGlobal);
  vecServer.addElement(cmdVietNam);
  sort();
  cmdGlobal->performAction();
}

void ServerScr::sort() {
  w2c = 5;
  wc = 76;
  mainSelect = HostServerList::selectedIndex;
  hc = HostScreen::commandHeight;
  numw = 2;
  if (HostCanvas::width > 3 * (wc + w2c)) numw = 3;
  int size = vecServer.size();
  if (size <= 2) numw = 2;
  numh = size / numw + (size % numw != 0 ? 1 : 0);
  for (int i = 0; i < size; ++i) {
    HostCommand& c = *vecServer.elementAt(i);
    int col = i % numw, row = i / numw;
    c.x = HostCanvas::halfWidth + (wc + w2c) * col - (numw * (wc + w2c)) / 2;
    c.y = HostCanvas::halfHeight + (hc + w2c) * row - (numh * (hc + w2c)) / 2;
  }
}

void ServerScr::update() {
  HostGameScreen::panCamera(1);
  if (HostGameScreen::cameraX > 3 * HostCanvas::width + 100) HostGameScreen::setCamera(100, HostGameScreen::cameraY);
  // By index: performing an entry may leave the screen, and the grid must not be walked stale.
  for (int i = 0; i < vecServer.size(); ++i) {
    HostCommandPtr c = vecServer.elementAt(i);
    if (HostCanvas::isTouch) {
      if (c->isPointerPressInside()) c->performAction();
    } else if (i == mainSelect) {
      c->focused = HostCanvas::frameTick % 10 < 4;
      // The select key follows the focus; one command is kept and re-aimed instead of a new one a frame.
      if (!cmdCheck) cmdCheck = std::make_shared<HostCommand>(mResources::SELECT, this, c->actionId);
      cmdCheck->caption = mResources::SELECT;
      cmdCheck->actionId = c->actionId;
      center = cmdCheck;
    } else {
      c->focused = false;
    }
  }
}

void ServerScr::paint(HostGraphics& g) {
  HostCanvas::paintWorldBackground(g);
  for (const auto& c : vecServer) c->paint(g);
  HostScreen::paint(g);
}

void ServerScr::updateKey() {
  HostScreen::updateKey();
  if (HostCanvas::currentScreen != this) return;  // the select key has left the screen
  int col = numw > 0 ? mainSelect % numw : 0;
  int row = numw > 0 ? mainSelect / numw : 0;
  bool* keys = HostCanvas::keyPressed;
  if (keys[HostKey::SLOT_LEFT]) {
    keys[HostKey::SLOT_LEFT] = false;
    if (col >= 1) mainSelect -= 1;
  } else if (keys[HostKey::SLOT_RIGHT]) {
    keys[HostKey::SLOT_RIGHT] = false;
    if (col < numw - 1) mainSelect += 1;
  } else if (keys[HostKey::SLOT_UP]) {
    keys[HostKey::SLOT_UP] = false;
    if (row >= 1) mainSelect -= numw;
  } else if (keys[HostKey::SLOT_DOWN]) {
    keys[HostKey::SLOT_DOWN] = false;
    if (row < numh - 1) mainSelect += numw;
  }
  if (mainSelect < 0) mainSelect = 0;
  if (mainSelect >= vecServer.size()) mainSelect = vecServer.size() - 1;
  if (keys[HostKey::SLOT_FIRE]) {
    keys[HostKey::SLOT_FIRE] = false;
    if (mainSelect >= 0) vecServer.elementAt(mainSelect)->performAction();
  }
  HostCanvas::clearKeyPressed();
}

void ServerScr::fill(bool vietnamese) {
  vecServer = {};
  for (size_t i = 0; i < HostServerList::languages.size() && i < HostServerList::names.size(); ++i) {
    if ((HostServerList::languages[i] == 0) != vietnamese) continue;
    vecServer.addElement(std::make_shared<HostCommand>(HostServerList::names[i], this, icmd + static_cast<int>(i)));
  }
  sort();
}

void ServerScr::select() {
  HostServerList::selectServer();
  if (HostCanvas::serverListScreen) HostCanvas::serverListScreen->switchToMe();
}

// During play (the chooser was opened from the game screen) the player is asked before the current
// server is left; picking the server played on goes back to the game.
bool ServerScr::confirmChange(int index) {
  if (!HostGameMessages::loggedIn || !HostGameScreen::instance) return false;
  if (index == HostServerList::selectedIndex) {
    HostGameScreen::instance->switchToMe();
    return true;
  }
  auto yes = std::make_shared<HostCommand>(mResources::YES, this, ACT_CHANGE_YES, index);
  auto no = std::make_shared<HostCommand>(mResources::NO, this, ACT_CHANGE_NO);
  HostCanvas::showYesNoDialog(mResources::confirmChangeServer, std::move(yes), std::move(no));
  return true;
}

void ServerScr::perform(int idAction, int p) {
  switch (idAction) {
    case ACT_VIETNAM:
      fill(true);
      return;
    case ACT_GLOBAL:
      fill(false);
      return;
    case ACT_CHANGE_NO:
      HostCanvas::closeDialog();
      return;
    case ACT_CHANGE_YES:
      HostCanvas::closeDialog();
      HostSession::clearSendingMessages();
      HostServerList::choose(p);
      select();
      return;
    case ACT_SELECTED:
      if (confirmChange(mainSelect)) return;
      HostSession::clearSendingMessages();
      HostServerList::choose(mainSelect);
      select();
      return;
    default:
      if (confirmChange(idAction - icmd)) return;
      HostSession::clearSendingMessages();
      HostServerList::choose(idAction - icmd);
      select();
      return;
  }
}
