// The hub's core: entry points, menu button, view state, feature grid, window layout, images and scrolling.
//
// [SECTION] Instance and dialog commands
// [SECTION] Conditions
// [SECTION] Per-frame input
// [SECTION] Views
// [SECTION] Feature grid
// [SECTION] Window layout
// [SECTION] Images
// [SECTION] Scrolling
// [SECTION] Painting
#include "features/TorvaneFeatures.h"

#include <algorithm>

#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostScreen.h"

// [SECTION] Instance and dialog commands
TorvaneFeatures& TorvaneFeatures::gI() {
  if (!instance) instance = std::make_unique<TorvaneFeatures>();
  return *instance;
}

void TorvaneFeatures::perform(int idAction, int p) {
  switch (idAction) {
    case ACT_CLOSE_DLG:
      HostCanvas::closeDialog();
      break;
    case ACT_CLAIM_MOC:
      HostCanvas::closeDialog();
      sendInt(CMD_CLAIM_MOC, p);
      break;
    default:
      break;
  }
}

// [SECTION] Conditions
bool TorvaneFeatures::isGameScreen() {
  return HostCanvas::currentScreen != nullptr && HostCanvas::currentScreen == HostGameScreen::instance;
}

bool TorvaneFeatures::tutorialDone() {
  HostCharacter* me = HostCharacter::me();
  if (!me || !me->mainTask) return false;
  return me->mainTask->taskId > 1;
}

bool TorvaneFeatures::canShowButton() {
  if (!tutorialDone()) return false;
  if (!isGameScreen()) return false;
  if (view != VIEW_NONE) return false;
  if (HostCanvas::currentDialog) return false;
  if (HostCanvas::menuShown) return false;
  if (HostCanvas::panel && HostCanvas::panel->isShown()) return false;
  if (HostChatPopup::current || HostChatPopup::serverNotice) return false;
  if (HostChatField::instance().isShown) return false;
  if (HostCharacter::isLoadingMap) return false;
  return true;
}

bool TorvaneFeatures::clicked(int x, int y, int w, int h) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(x, y, w, h);
}

int TorvaneFeatures::menuBtnX() { return iw(HostGameScreen::statusPanelImage) - iw(imgMenuBtn) / 2 + 20; }

int TorvaneFeatures::menuBtnY() {
  const HostImage* autoMenu = HostGameScreen::autoMenuImage;
  return autoMenu ? ih(autoMenu) / 2 + 18 : 30;
}

// [SECTION] Per-frame input
bool TorvaneFeatures::updatePointer() {
  if (!isGameScreen()) {
    if (view != VIEW_NONE) view = VIEW_NONE;
    return false;
  }
  if (view != VIEW_NONE) {
    loadImages();
    // The dialog, menu or panel on top already had this frame's input; the view waits under it.
    if (HostCanvas::currentDialog || HostCanvas::menuShown || (HostCanvas::panel && HostCanvas::panel->isShown()))
      return true;
    HostCanvas::clearKeyHold();
    switch (view) {
      case VIEW_BANGTIN:
        updateBangTin();
        break;
      case VIEW_PHUCLOI:
        updatePhucLoi();
        break;
      case VIEW_GRID:
        updateGrid();
        break;
      default:
        break;
    }
    HostCanvas::clearKeyPressed();
    return true;
  }
  if (canShowButton()) {
    loadImages();
    int w = iw(imgMenuBtn), h = ih(imgMenuBtn);
    if (w >= 1 && clicked(menuBtnX(), menuBtnY(), w, h)) {
      HostCanvas::clearAllPointerEvents();
      openView(VIEW_GRID);
      return true;
    }
  }
  return false;
}

// [SECTION] Views
void TorvaneFeatures::openView(int v) {
  view = v;
  loadImages();
  scrollY = 0;
  dragging = false;
  if (v == VIEW_BANGTIN)
    selectNews(0);
  else if (v == VIEW_PHUCLOI && selTab >= static_cast<int>(phucLoiTabs.size()))
    selTab = 0;
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
  HostCanvas::clearKeyHold();
}

void TorvaneFeatures::closePopup() {
  popupItem.reset();
  popupLines.reset();
  popupPinned = false;
}

void TorvaneFeatures::closeView() {
  closePopup();
  view = VIEW_NONE;
  dragging = false;
  HostCanvas::clearAllPointerEvents();
}

// [SECTION] Feature grid
TorvaneFeatures::GridLayout TorvaneFeatures::gridLayout() {
  GridLayout l;
  l.gw = iw(imgGridBg);
  l.gh = ih(imgGridBg);
  l.gx = (HostCanvas::width - l.gw) / 2;
  l.gy = (HostCanvas::height - l.gh) / 2;
  l.closeX = closeX(l.gx, l.gw);
  l.closeY = closeY(l.gy);
  l.closeSide = iw(imgGridClose);
  return l;
}

TorvaneFeatures::Point TorvaneFeatures::gridCell(int i, int gx, int gy, int gw, int gh) {
  int m = gw * 5 / 100;
  int n = static_cast<int>(grid.size());
  int c = n == 0 ? 0 : (gw - 2 * m) / n;
  return {gx + m + c * i + c / 2, gy + gh / 2};
}

int TorvaneFeatures::closeX(int gx, int gw) { return gx + gw - iw(imgGridClose) / 2 - 2; }
int TorvaneFeatures::closeY(int gy) { return gy + ih(imgGridClose) / 2 + 2; }

void TorvaneFeatures::updateGrid() {
  GridLayout l = gridLayout();
  if (clicked(l.closeRect()) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closeView();
    return;
  }
  for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
    if (clicked(l.entryHit(i, iw(grid[i].img)))) {
      doGrid(grid[i].action);
      return;
    }
  }
}

void TorvaneFeatures::doGrid(int action) {
  switch (action) {
    case G_MENUAUTO:
      closeView();
      if (HostCanvas::panel) {
        HostCanvas::panel->setTypeAutoMenu();
        HostCanvas::panel->show();
      }
      break;
    case G_TUIDO:
      closeView();
      if (HostCanvas::panel) {
        HostCanvas::panel->setTypeMain();
        HostCanvas::panel->show();
      }
      break;
    case G_PHUCLOI:
      // The grid stays until the reply opens the panel.
      openPhucLoiOnReceive = true;
      HostInfo::showWait();
      send(CMD_PHUCLOI);
      break;
    case G_BANGTIN:
      openBangTinOnReceive = true;
      HostInfo::showWait();
      send(CMD_BANGTIN);
      break;
    default:
      HostCanvas::showOkDialog("Tính năng đang được cập nhật.");
      break;
  }
}

void TorvaneFeatures::paintGrid(HostGraphics& g) {
  GridLayout l = gridLayout();
  for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
    const HostImage* img = grid[i].img;
    if (!img) continue;
    Point c = l.cell(i);
    bool hovered = l.entryHover(i, iw(img)).contains(HostCanvas::hoverX, HostCanvas::hoverY);
    g.drawImage(img, c.x, hovered ? c.y - 2 : c.y, HostAnchor::CENTER);
  }
  if (imgGridClose) g.drawImage(imgGridClose, l.closeX, l.closeY, HostAnchor::CENTER);
}

// [SECTION] Window layout
int TorvaneFeatures::iw(const HostImage* img) { return HostGraphics::imageWidth(img); }
int TorvaneFeatures::ih(const HostImage* img) { return HostGraphics::imageHeight(img); }

HostRect TorvaneFeatures::winLayout(const HostImage* bg) {
  int bw = iw(bg), bh = ih(bg);
  int bx = std::max((HostCanvas::width - bw) / 2, 0);
  int by = std::max((HostCanvas::height - bh) / 2, 0);
  return {bx, by, bw, bh};
}

// Window positions are given on a 1660 x 1044 reference background. 64-bit products keep a huge
// image from overflowing before the division.
int TorvaneFeatures::sx(int bgW, int v) { return static_cast<int>(int64_t{bgW} * v / 1660); }
int TorvaneFeatures::sy(int bgH, int v) { return static_cast<int>(int64_t{bgH} * v / 1044); }

void TorvaneFeatures::paintClose(HostGraphics& g, const HostImage* img, int cx, int cy) {
  if (img) g.drawImage(img, cx, cy, HostAnchor::CENTER);
}

int TorvaneFeatures::tabsOnScreen(int tabY0, int tabPitch, int n) {
  if (tabPitch <= 0) return n;  // tabs that do not advance all share the first one's top
  int room = HostCanvas::height - tabY0;
  if (room < 0) return 0;
  return std::min(n, room / tabPitch + 1);
}

// [SECTION] Images
// The button shows on every game screen; a view's art is decoded when the view first opens, so a
// start decodes only what its first screen shows. Both again after a change of the image loader,
// whose cache held them. An image that fails stays nullptr and is not tried again.
void TorvaneFeatures::loadImages() {
  const uint64_t generation = HostCanvas::imageGeneration();
  if (buttonImagesFor != generation) {
    buttonImagesFor = generation;
    imgMenuBtn = HostCanvas::loadImage("/mainimage/modmenu.png");
    // Every view and the item popup close with it.
    imgGridClose = imgPlClose = HostCanvas::loadImage("/torvane/close.png");
  }
  if (view <= VIEW_NONE || view >= static_cast<int>(viewImagesFor.size())) return;
  uint64_t& loadedFor = viewImagesFor[static_cast<size_t>(view)];
  if (loadedFor == generation) return;
  loadedFor = generation;
  switch (view) {
    case VIEW_GRID:
      imgGridBg = HostCanvas::loadImage("/torvane/menu_bg.png");
      for (GridEntry& e : grid) e.img = HostCanvas::loadImage(e.icon);
      break;
    case VIEW_PHUCLOI:
      imgPlBg = HostCanvas::loadImage("/torvane/phucloi_bg.png");
      imgPlTab0 = HostCanvas::loadImage("/phucloi/index0.png");
      imgPlTab1 = HostCanvas::loadImage("/phucloi/index1.png");
      imgPlRow = HostCanvas::loadImage("/phucloi/khungitem.png");
      imgPlSlot = HostCanvas::loadImage("/phucloi/btnItem.png");
      imgPlBtn0 = HostCanvas::loadImage("/torvane/btn_gold.png");
      imgPlBtn1 = HostCanvas::loadImage("/torvane/btn_grey.png");
      imgPlDone = HostCanvas::loadImage("/phucloi/danhan.png");
      break;
    case VIEW_BANGTIN:
      imgBtBg = HostCanvas::loadImage("/torvane/bangtin_bg.png");
      imgBtTab0 = HostCanvas::loadImage("/bangtin/index0.png");
      imgBtTab1 = HostCanvas::loadImage("/bangtin/index1.png");
      break;
    default:
      break;
  }
}

// [SECTION] Scrolling
void TorvaneFeatures::updateScroll(int x, int y, int w, int h, int contentH) {
  // Both list views scroll alike: a drag with the held button, 8 px per wheel step over the area
  // (which then takes the step), 20 px per list key.
  static constexpr HostScrollList::Rules kRules = {.drag = HostScrollList::Drag::WhileHeld,
                                                   .wheelStep = 8,
                                                   .wheelOverAreaOnly = true,
                                                   .keyStep = 20,
                                                   .platformKeys = true};
  listScroll.update({x, y, w, h}, contentH, kRules);
}

// [SECTION] Painting
namespace {

// Back to the origin with the whole screen as clip; this stays in effect for what is painted after.
void resetToScreen(HostGraphics& g) {
  g.translate(-g.translateX(), -g.translateY());
  g.setClip(0, 0, HostCanvas::width, HostCanvas::height);
}

}  // namespace

void TorvaneFeatures::paint(HostGraphics& g) {
  if (!isGameScreen()) return;
  loadImages();
  resetToScreen(g);
  if (view != VIEW_NONE || !canShowButton()) return;
  if (imgMenuBtn) g.drawImage(imgMenuBtn, menuBtnX(), menuBtnY(), HostAnchor::TOP_LEFT);
}

bool TorvaneFeatures::isOpen() { return view != VIEW_NONE && isGameScreen(); }

TorvaneFeatures::Backdrop TorvaneFeatures::backdrop() {
  switch (view) {
    case VIEW_GRID: {
      GridLayout l = gridLayout();
      return {imgGridBg, l.gx, l.gy};
    }
    case VIEW_PHUCLOI: {
      WelfareLayout l = welfareLayout();
      return {imgPlBg, l.bx, l.by};
    }
    case VIEW_BANGTIN: {
      NewsLayout l = newsLayout();
      return {imgBtBg, l.bx, l.by};
    }
    default:
      return {};
  }
}

HostRect TorvaneFeatures::overlayCover() {
  if (!isOpen()) return {};
  loadImages();
  const Backdrop b = backdrop();
  if (!b.img) return {};
  const HostRect& o = b.img->opaque;
  return {b.x + o.x, b.y + o.y, o.w, o.h};
}

void TorvaneFeatures::paintOverlay(HostGraphics& g) {
  if (!isOpen()) return;
  loadImages();
  resetToScreen(g);
  g.setColor(0x000000, 0.45f);
  g.fillRect(0, 0, HostCanvas::width, HostCanvas::height);
  g.setColor(0x000000);
  // The background paints over what overlayCover promised; everything from here on is drawn.
  g.endCover();
  const Backdrop b = backdrop();
  g.drawImage(b.img, b.x, b.y, HostAnchor::TOP_LEFT);
  switch (view) {
    case VIEW_GRID:
      paintGrid(g);
      break;
    case VIEW_PHUCLOI:
      paintPhucLoi(g);
      break;
    case VIEW_BANGTIN:
      paintBangTin(g);
      break;
    default:
      break;
  }
}
