// The game screen's HUD: status panel and bars, automation tab, map line, chat button.
#include "host/game/HostGameHud.h"

#include <algorithm>
#include <tuple>

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostClan.h"
#include "host/game/HostCombat.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostTutorial.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostGameMenu.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// The status panel's art (mainimage/status_panel.svg, 150 x 46): the bars' tracks and the name's place.
constexpr int kPanelW = 150, kPanelH = 46;
// The status panel is drawn at 0, 0, so these offsets inside the art are also screen positions.
// Moving the panel means adding its origin to the tracks, the name and the badge as well.
constexpr HostRect kHpTrack{45, 14, 94, 7}, kMpTrack{45, 27, 94, 6};
constexpr int kNameX = 46, kNameY = 1;
constexpr int kLevelX = 36, kLevelY = 37;  // the badge's centre
constexpr int kAutoW = 64, kAutoH = 20;    // mainimage/auto_menu.svg
constexpr int kChatW = 44, kChatH = 22, kMargin = 4;
constexpr int kMenuW = 60;
const char* const kChatCaption = "Chat";
const char* const kClanCaption = "Bang";
constexpr int kAttackW = 56, kAttackH = 30;  // big enough for a thumb
const char* const kAttackCaption = "Đánh";
const char* const kShotCaption = "Chụp";

// Looked up once: the text table is loaded before the game screen first paints.
const std::string& menuCaption() {
  // The first call copies the text and keeps it for the rest of the run, so a table loaded later
  // does not change the caption.
  static const std::string caption = HostTexts::get(HostTextId::MENU);
  return caption;
}

// The automation tab is offered only past the tutorial, as the hub's button is.
bool autoTabShown() {
  // A client that sets no tutorialDone hook counts as past the tutorial.
  const auto& done = HostHooks::table().tutorialDone;
  return !done || done();
}

bool tapped(const HostRect& r) {
  // This only tests. The pointer flags stay set after a hit, so the caller decides what to
  // consume.
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
}

// One of the bottom row's buttons, lit while held.
void paintButton(HostGraphics& g, const HostRect& r, const std::string& caption) {
  bool down = HostCanvas::pointerDown && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
  HostPopupFrame::paint(g, r.x, r.y, r.w, r.h, down ? 0xF5D76E : 0xE8C468, false);
  // The text's top sits 5 px above the middle: in a 22 px high button that is 6 px below its upper
  // edge. The final 2 centres the text on the x given.
  HostFont::boldDark.drawString(g, caption, r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
}

}  // namespace

// The returned reference is to the shared cache, so a later call with another level changes the
// text behind it.
const std::string& HostGameHud::levelText(int level) {
  if (level != levelTextLevel_) {
    levelTextLevel_ = level;
    levelText_ = std::to_string(level);
  }
  return levelText_;
}

// Both paint and updateKey work from this, computed afresh at each call, so what is drawn and what
// can be tapped stay together when the canvas size, an image or the tutorial's step changes.
HostGameHud::Layout HostGameHud::layout() {
  const HostImage* status = HostGameScreen::statusPanelImage;
  const HostImage* autoMenu = HostGameScreen::autoMenuImage;
  Layout l;
  l.status = {0, 0, status ? status->width : kPanelW, status ? status->height : kPanelH};
  // The tab hangs directly under the status panel, so a taller panel image pushes it down. The
  // bars, name and badge below keep their fixed places whatever the image's size.
  l.autoMenu = {0, l.status.h, autoMenu ? autoMenu->width : kAutoW, autoMenu ? autoMenu->height : kAutoH};
  l.hpBar = kHpTrack;
  l.mpBar = kMpTrack;
  l.nameX = kNameX, l.nameY = kNameY;
  l.levelX = kLevelX, l.levelY = kLevelY;
  l.chat = {kMargin, HostCanvas::height - kChatH - kMargin, kChatW, kChatH};
  l.attack = {HostCanvas::width - kAttackW - kMargin, HostCanvas::height - kAttackH - kMargin, kAttackW, kAttackH};
  // A touch device has no F12: the client's screenshot gets a button.
  l.hasShot = HostCanvas::isTouch && HostHooks::table().takeScreenshot;
  // Each button starts 4 px after the one before. With the screenshot button the row's x positions
  // are chat 4, shot 52, menu 100, clan 164; without it, menu 52 and clan 116.
  if (l.hasShot) l.shot = {l.chat.x + l.chat.w + kMargin, l.chat.y, kChatW, kChatH};
  const HostRect& beside = l.hasShot ? l.shot : l.chat;
  l.menu = {beside.x + beside.w + kMargin, l.chat.y, kMenuW, kChatH};
  l.clan = {l.menu.x + l.menu.w + kMargin, l.chat.y, kChatW, kChatH};
  l.mapLineX = HostCanvas::width - 6, l.mapLineY = 4;
  l.stepLineY = l.mapLineY + HostFont::boldWhite.height() + 2;
  l.topRightFreeY = HostTutorial::shownStep() ? l.stepLineY + HostFont::boldYellow.height() + 2 : l.stepLineY;
  return l;
}

// Multiplies before dividing, in 64 bits, so the fraction is not lost: width 94 at 50 of 200 gives
// 4700 / 200 = 23. A value above max fills the whole width, and a very small one can round down to
// 0.
int HostGameHud::barFill(int width, long long value, long long max) {
  if (max <= 0 || value <= 0) return 0;
  return static_cast<int>(std::min<long long>(width, width * std::min(value, max) / max));
}

const std::string& HostGameHud::mapLine() {
  // The map id, zone and name together are the cache's key. While the name is empty the line is
  // empty too, and paint then draws nothing for it.
  if (HostTileMap::mapID != mapLineMap_ || HostTileMap::zoneID != mapLineZone_ ||
      HostTileMap::mapName != mapLineName_) {
    mapLineMap_ = HostTileMap::mapID, mapLineZone_ = HostTileMap::zoneID, mapLineName_ = HostTileMap::mapName;
    mapLine_ = mapLineName_.empty() ? std::string() : mapLineName_ + " - Khu " + std::to_string(mapLineZone_);
  }
  return mapLine_;
}

void HostGameHud::openChat() {
  HostChatField& f = HostChatField::instance();
  f.strChat = kChatCaption;
  f.prompt = "chat";
  f.setInputType(HostChatField::ANY);
  f.parentScreen = HostGameScreen::instance;
  f.startChat(HostGameScreen::instance, "");
}

// Handles at most one action per call, keys before taps. True makes HostGameScreen::updateKey stop
// there, so a press on the HUD does not also pick a player or walk.
bool HostGameHud::updateKey() {
  if (HostCanvas::lastKeyCode == KEY_CHAT && !HostGameScreen::captchaMob) {
    // The key is consumed before the chat opens, so one press is not handled twice. While a
    // captcha is up the chat, clan and fire keys are left unconsumed here.
    HostCanvas::lastKeyCode = 0;
    openChat();
    return true;
  }
  if (HostCanvas::lastKeyCode == KEY_CLAN && !HostGameScreen::captchaMob) {
    HostCanvas::lastKeyCode = 0;
    HostClan::openBoard();
    return true;
  }
  if (HostCanvas::keyPressed[HostKey::SLOT_FIRE] && !HostGameScreen::captchaMob) {
    HostCanvas::keyPressed[HostKey::SLOT_FIRE] = false;
    HostCombat::attackNearest();
    return true;
  }
  Layout l = layout();
  if (HostCanvas::isTouch && tapped(l.attack)) {
    HostCanvas::clearAllPointerEvents();
    HostCombat::attackNearest();
    return true;
  }
  // The condition matches the one in paint, so a hidden tab takes no taps and the touch falls
  // through to the checks below.
  if (autoTabShown() && tapped(l.autoMenu)) {
    HostCanvas::clearAllPointerEvents();
    // Without a panel nothing opens, but the tap still counts as taken.
    if (HostPanel* p = HostCanvas::panel) {
      p->setTypeAutoMenu();
      p->show();
    }
    return true;
  }
  if (tapped(l.chat)) {
    HostCanvas::clearAllPointerEvents();
    openChat();
    return true;
  }
  if (tapped(l.clan)) {
    HostCanvas::clearAllPointerEvents();
    HostClan::openBoard();
    return true;
  }
  if (l.hasShot && tapped(l.shot)) {
    HostCanvas::clearAllPointerEvents();
    // The hook needs no test of its own here, because hasShot is true only when it is set.
    HostHooks::table().takeScreenshot();
    return true;
  }
  if (tapped(l.menu) || HostCanvas::keyPressed[HostKey::SLOT_LEFT_SOFT]) {
    HostGameMenu::open();
    return true;
  }
  // The status panel shows, it does not act; a tap on it is not a walk.
  if (tapped(l.status)) {
    HostCanvas::pointerJustReleased = false;
    return true;
  }
  // Nothing here wanted the input: the screen goes on to its commands, the player pick and
  // walking.
  return false;
}

void HostGameHud::paint(HostGraphics& g) {
  Layout l = layout();
  HostCharacter* me = HostCharacter::me();

  if (const HostImage* status = HostGameScreen::statusPanelImage)
    g.drawImage(status, 0, 0, HostAnchor::TOP_LEFT);
  else
    HostPopupFrame::paint(g, 1, 1, l.status.w - 2, l.status.h - 2, 0x2A1F12, false);
  // Before the player's record has arrived there is no character, and the panel stays without
  // bars, name and level.
  if (me) {
    // The tracks are cleared first: the art shows sample fills.
    for (auto [bar, value, max, colour] :
         {std::tuple{l.hpBar, me->hp, me->hpMax, 0xD8402Eu}, std::tuple{l.mpBar, me->mp, me->mpMax, 0x2F86E0u}}) {
      g.fillRect(bar.x, bar.y, bar.w, bar.h, 0x140806, 1.0f);
      int w = barFill(bar.w, value, max);
      if (w > 0) {
        g.fillRect(bar.x, bar.y, w, bar.h, colour, 1.0f);
        // A one pixel highlight, inset by a pixel at each end. A fill 1 px wide would give -1,
        // hence the lower limit of 0.
        g.fillRect(bar.x + 1, bar.y + 1, std::max(0, w - 2), 1, 0xFFFFFF, 0.35f);
      }
    }
    HostFont::boldWhite.drawString(g, me->name, l.nameX, l.nameY, 0);
    // Half a 12 px line above the centre: the text's top.
    HostFont::boldYellow.drawString(g, levelText(me->level), l.levelX, l.levelY - 6, 2);
  }

  if (!autoTabShown()) {
    // The tab appears once the tutorial is done.
  } else if (const HostImage* autoMenu = HostGameScreen::autoMenuImage) {
    g.drawImage(autoMenu, l.autoMenu.x, l.autoMenu.y, HostAnchor::TOP_LEFT);
  } else {
    HostPopupFrame::paint(g, l.autoMenu.x + 2, l.autoMenu.y, l.autoMenu.w - 4, l.autoMenu.h - 2, 0x2E4A78, false);
    HostFont::boldWhite.drawString(g, "AUTO", l.autoMenu.x + l.autoMenu.w / 2, l.autoMenu.y + 3, 2);
  }

  if (const std::string& line = mapLine(); !line.empty())
    HostFont::boldWhite.drawStringBorder(g, line, l.mapLineX, l.mapLineY, 1, HostFont::boldDark);
  // The step stays in sight while its info line comes and goes.
  if (const std::string* step = HostTutorial::shownStep())
    HostFont::boldYellow.drawStringBorder(g, *step, l.mapLineX, l.stepLineY, 1, HostFont::boldDark);

  paintButton(g, l.chat, kChatCaption);

  if (HostCanvas::isTouch) {
    const HostRect& a = l.attack;
    // The same held test as paintButton, repeated because this button has its own colours and a
    // bordered caption.
    bool held = HostCanvas::pointerDown && HostCanvas::isPointerHeldIn(a.x, a.y, a.w, a.h);
    HostPopupFrame::paint(g, a.x, a.y, a.w, a.h, held ? 0xF08060 : 0xD8402E, false);
    HostFont::boldWhite.drawStringBorder(g, kAttackCaption, a.x + a.w / 2, a.y + a.h / 2 - 6, 2, HostFont::boldDark);
  }
  if (l.hasShot) paintButton(g, l.shot, kShotCaption);
  paintButton(g, l.menu, menuCaption());
  paintButton(g, l.clan, kClanCaption);
}
