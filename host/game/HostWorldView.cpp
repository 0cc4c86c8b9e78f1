// The world view of the game screen: camera, backdrop, tiles, exits, characters, items, monsters, smoke.
//
// [SECTION] Images
// [SECTION] Camera
// [SECTION] Painting
#include "host/game/HostWorldView.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCombat.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostPlayerPick.h"
#include "host/game/HostSpanIndex.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostPopupFrame.h"
#include "host/util/HostClock.h"

namespace {

// [SECTION] Images
// Each picture is looked up once per image loader (a new one frees the pictures the canvas held); the
// path is built only on the first look-up of its key.
struct ImageCache {
  std::unordered_map<int, const HostImage*> byKey;
  uint64_t generation = ~uint64_t{0};
};

const HostImage* byKey(ImageCache& cache, int key, const char* prefix, int id, const char* infix = nullptr,
                       int second = 0) {
  if (cache.generation != HostCanvas::imageGeneration()) {
    cache.byKey.clear();
    cache.generation = HostCanvas::imageGeneration();
  }
  if (auto it = cache.byKey.find(key); it != cache.byKey.end()) return it->second;
  std::string path = prefix + std::to_string(id);
  if (infix) path += infix + std::to_string(second);
  path += ".png";
  const HostImage* img = HostCanvas::loadImage(path);
  cache.byKey.emplace(key, img);
  return img;
}

const HostImage* backdrop(int id) {
  static ImageCache cache;
  return byKey(cache, id, "/bg/", id);
}

const HostImage* npcImage(int templateId) {
  static ImageCache cache;
  return byKey(cache, templateId, "/npc/", templateId);
}

const HostImage* mobImage(int templateId, int frame) {
  static ImageCache cache;
  return byKey(cache, templateId * 2 + frame, "/mob/", templateId, "_", frame);
}

struct Fixed {
  const HostImage* top = nullptr;
  const HostImage* dirt = nullptr;
  std::array<const HostImage*, 4> hero{};
  std::array<const HostImage*, 4> smoke{};
  uint64_t generation = ~uint64_t{0};
};

const Fixed& fixed() {
  static Fixed x;
  if (x.generation == HostCanvas::imageGeneration()) return x;
  x.generation = HostCanvas::imageGeneration();
  x.top = HostCanvas::loadImage("/tiles/ground_top.png");
  x.dirt = HostCanvas::loadImage("/tiles/dirt.png");
  for (int i = 0; i < 4; ++i) {
    x.hero[static_cast<size_t>(i)] = HostCanvas::loadImage("/char/hero_" + std::to_string(i) + ".png");
    x.smoke[static_cast<size_t>(i)] = HostCanvas::loadImage("/effect/smoke_" + std::to_string(i) + ".png");
  }
  return x;
}

// [SECTION] Visibility
// The figures within kCullMargin of the screen's sides, found through each list's order by x.
struct Visible {
  HostSpanIndex npcs, items, monsters, chars;
  std::vector<uint32_t> shown;  // this list's entries on screen, in list order; reused
};

Visible& visible() {
  static Visible v;
  return v;
}

constexpr int kBottomCentre = HostAnchor::BOTTOM | HostAnchor::HCENTER;
constexpr int kCullMargin = 80;  // px beyond the screen's sides within which a figure (and its name) is drawn
constexpr uint32_t kTopColour = 0x5AA83C, kDirtColour = 0x7A5230;  // tiles without their pictures

int floorMod(int a, int m) { return ((a % m) + m) % m; }
int floorDiv(int a, int m) { return (a - floorMod(a, m)) / m; }

bool offScreenX(int sx) { return sx < -kCullMargin || sx > HostCanvas::width + kCullMargin; }

int camX() { return HostGameScreen::cameraX; }
int camY() { return HostGameScreen::cameraY; }

void nameAbove(HostGraphics& g, const std::string& name, int sx, int topY, const HostFont& font) {
  if (name.empty()) return;
  font.drawStringBorder(g, name, sx, topY - font.height() - 1, 2, HostFont::boldDark);
}

// A speech bubble above a figure whose name sits over topY; kept on the screen across.
void bubble(HostGraphics& g, const std::string& text, int textWidth, int sx, int topY) {
  int bw = textWidth + 10, bh = HostFont::boldDark.height() + 6;
  int by = topY - HostFont::boldWhite.height() - bh - 4;
  int bx = std::clamp(sx - bw / 2, 2, std::max(2, HostCanvas::width - bw - 2));
  HostPopupFrame::paint(g, bx, by, bw, bh, 0xFFF4D6, false);
  HostClipScope clip(g, bx + 5 - g.translateX(), by - g.translateY(), textWidth, bh);
  HostFont::boldDark.drawString(g, text, bx + 5, by + 3, 0);
}

// A figure's picture standing on (sx, sy), mirrored when it faces left; returns its height.
int figure(HostGraphics& g, const HostImage* img, int sx, int sy, bool facingLeft) {
  if (!img) return 0;
  g.drawRegion(img, 0, 0, img->width, img->height, facingLeft ? HostTransform::MIRROR : HostTransform::NONE, sx, sy,
               kBottomCentre);
  return img->height;
}

}  // namespace

// [SECTION] Camera
int HostWorldView::clampCameraX(int cx) {
  int room = HostTileMap::pixelWidth - HostCanvas::width;
  return room <= 0 ? room / 2 : std::clamp(cx, 0, room);
}

int HostWorldView::clampCameraY(int cy) {
  int room = HostTileMap::pixelHeight - HostCanvas::height;
  return room <= 0 ? room : std::clamp(cy, 0, room);
}

int HostWorldView::cameraTargetX(int x) { return clampCameraX(x - HostCanvas::halfWidth); }
int HostWorldView::cameraTargetY(int y) {
  // The body's middle, not the feet, sits at the screen's middle.
  return clampCameraY(y - HostPlayerControl::kBodyHeight / 2 - HostCanvas::halfHeight);
}

void HostWorldView::update() {
  HostCharacter* me = HostCharacter::me();
  if (!me || HostTileMap::tmw == 0) return;
  int tx = cameraTargetX(me->x), ty = cameraTargetY(me->y);
  int& cx = HostGameScreen::cameraX;
  int& cy = HostGameScreen::cameraY;
  bool newMap = HostTileMap::mapID != seenMap_ || HostTileMap::zoneID != seenZone_;
  seenMap_ = HostTileMap::mapID, seenZone_ = HostTileMap::zoneID;
  // A new map or a jump across more than a screen puts the camera there at once.
  if (newMap || std::abs(tx - cx) > HostCanvas::width || std::abs(ty - cy) > HostCanvas::height) {
    cx = tx, cy = ty;
    return;
  }
  // Ease toward the target, rounding away from zero so the camera always arrives.
  auto ease = [](int d) {
    return d > 0 ? (d + kCameraEase - 1) / kCameraEase : -((-d + kCameraEase - 1) / kCameraEase);
  };
  cx = clampCameraX(cx + ease(tx - cx));
  cy = clampCameraY(cy + ease(ty - cy));
}

HostWorldView::TileRange HostWorldView::visibleTiles() {
  constexpr int T = HostTileMap::TILE_SIZE;
  TileRange r;
  if (HostTileMap::tmw <= 0 || HostTileMap::tmh <= 0) return r;
  r.x0 = std::max(0, floorDiv(camX(), T));
  r.y0 = std::max(0, floorDiv(camY(), T));
  r.x1 = std::min(HostTileMap::tmw - 1, floorDiv(camX() + HostCanvas::width - 1, T));
  r.y1 = std::min(HostTileMap::tmh - 1, floorDiv(camY() + HostCanvas::height - 1, T));
  return r;
}

int HostWorldView::heroFrame() {
  if (HostPlayerControl::airborne) return 3;
  if (HostPlayerControl::walking) return 1 + (HostPlayerControl::walkFrames / kWalkFrameTicks) % 2;
  return 0;
}

void HostWorldView::say(const std::string& text) {
  saying = text;
  sayUntilMs = HostClock::nowMillis() + kSayMs;
  sayWidth = std::min(kSayMaxWidth, HostFont::boldDark.widthOf(text));
}

// [SECTION] Painting
void HostWorldView::paint(HostGraphics& g) {
  if (HostTileMap::tmw == 0 || HostTileMap::tmh == 0) {
    HostCanvas::paintWorldBackground(g);  // no map yet
    return;
  }
  const Fixed& art = fixed();
  const int W = HostCanvas::width, H = HostCanvas::height;
  constexpr int T = HostTileMap::TILE_SIZE;

  // Backdrop: repeated sideways, moving slower than the map.
  const HostImage* bg = backdrop(HostTileMap::backgroundId);
  if (!bg || bg->width <= 0) {
    HostCanvas::paintWorldBackground(g);
  } else {
    if (bg->height < H) g.fillRect(0, 0, W, H, 0x2B3F66, 1.0f);
    int offset = floorMod(camX() / kBackdropParallax, bg->width);
    for (int x = -offset; x < W; x += bg->width) g.drawImage(bg, x, 0, HostAnchor::TOP_LEFT);
  }

  // Tiles on screen only.
  TileRange r = visibleTiles();
  if (HostTileMap::tileFlags.size() < static_cast<size_t>(HostTileMap::tmw) * static_cast<size_t>(HostTileMap::tmh))
    r = TileRange{};  // a grid that does not match its size is not read
  for (int ty = r.y0; ty <= r.y1 && !r.empty(); ++ty) {
    for (int tx = r.x0; tx <= r.x1; ++tx) {
      uint8_t f = HostTileMap::tileFlags[static_cast<size_t>(ty * HostTileMap::tmw + tx)];
      int sx = tx * T - camX(), sy = ty * T - camY();
      if (f & HostTileMap::T_TOP) {
        if (art.top)
          g.drawImage(art.top, sx, sy, HostAnchor::TOP_LEFT);
        else
          g.fillRect(sx, sy, T, T, kTopColour, 1.0f);
      } else if (f & HostPlayerControl::T_SOLID) {
        if (art.dirt)
          g.drawImage(art.dirt, sx, sy, HostAnchor::TOP_LEFT);
        else
          g.fillRect(sx, sy, T, T, kDirtColour, 1.0f);
      }
    }
  }

  // Exits: a faint glow where they are, their labels centred above, kept on the screen.
  const HostFont& exitFont = HostFont::boldYellow;
  const int lineH = exitFont.height();
  for (const HostWaypoint& w : HostTileMap::waypoints) {
    int left = w.minX - camX(), right = w.maxX - camX();
    if (right < -kCullMargin || left > W + kCullMargin) continue;
    int top = w.minY - camY();
    g.fillRect(left, top, right - left + 1, w.maxY - w.minY + 1, 0xFFE8A0, 0.12f);
    int y = top - static_cast<int>(w.popup.says.size()) * lineH - 2;
    for (const std::string& line : w.popup.says) {
      int half = exitFont.widthOf(line) / 2;
      int cx = (left + right) / 2;
      cx = half * 2 + 4 >= W ? W / 2 : std::clamp(cx, half + 2, W - half - 2);
      exitFont.drawStringBorder(g, line, cx, y, 2, HostFont::boldDark);
      y += lineH;
    }
  }

  // Only what is within the margin of the screen's sides is visited: a crowded map's other figures
  // cost nothing.
  Visible& vis = visible();
  const int spanLo = camX() - kCullMargin, spanHi = camX() + W + kCullMargin;
  auto shownOf = [&](HostSpanIndex& index, const auto& list, uint64_t stamp) -> const std::vector<uint32_t>& {
    index.sync(list, stamp, [](const auto& e) { return e.x; });
    index.within(spanLo, spanHi, vis.shown);
    return vis.shown;
  };

  // Non-player characters with their names.
  for (uint32_t i : shownOf(vis.npcs, HostGameScreen::npcs, 0)) {
    const HostNpc& n = HostGameScreen::npcs[i];
    int sx = n.x - camX(), sy = n.y - camY();
    const HostImage* img = npcImage(n.templateId);
    int h = figure(g, img, sx, sy, false);
    nameAbove(g, n.name, sx, sy - (h ? h : HostPlayerControl::kBodyHeight), HostFont::boldGreen);
  }

  // Items on the ground: the template's small image, or a framed mark for a template nobody knows.
  for (uint32_t i : shownOf(vis.items, HostGameScreen::itemsOnMap, HostGameScreen::itemsStamp)) {
    const HostItemMap& it = HostGameScreen::itemsOnMap[i];
    int sx = it.x - camX(), sy = it.y - camY();
    if (const HostItemTemplate* t = HostItemTemplates::get(it.templateId))
      HostSmallImage::draw(g, t->iconId, sx, sy, HostTransform::NONE, kBottomCentre);
    else
      HostPopupFrame::paint(g, sx - 7, sy - 14, 14, 14, 0x8A7A5A, false);  // an item nobody knows
  }

  // Monsters, alive ones only, facing the player; a health bar once hurt.
  HostCharacter* me = HostCharacter::me();
  int frame = (HostCanvas::frameTick / kMobFrameTicks) % 2;
  monstersDrawn = 0;
  for (uint32_t i : shownOf(vis.monsters, HostGameScreen::monsters, HostGameScreen::monstersStamp)) {
    const HostMonster& m = HostGameScreen::monsters[i];
    if (m.hp <= 0) continue;
    int sx = m.x - camX(), sy = m.y - camY();
    int h = figure(g, mobImage(m.templateId, frame), sx, sy, me && me->x < m.x);
    HostCombat::paintHpBar(g, m, sx, sy, h);
    ++monstersDrawn;
  }

  // The other characters, then the player's own above them.
  for (uint32_t i : shownOf(vis.chars, HostGameScreen::charsInMap, HostGameScreen::charsStamp)) {
    const HostCharacter& c = HostGameScreen::charsInMap[i];
    if (me && c.charId == me->charId) continue;
    int sx = c.x - camX(), sy = c.y - camY();
    int h = figure(g, art.hero[0], sx, sy, c.direction < 0);
    int top = sy - (h ? h : HostPlayerControl::kBodyHeight);
    nameAbove(g, c.name, sx, top, HostFont::boldWhite);
    HostCombat::paintHpBar(g, c.hp, c.hpMax, sx, top - HostFont::boldWhite.height(), c.charId == HostDuel::opponentId);
    if (c.charId == HostPlayerPick::pickedId) HostPlayerPick::paintMark(g, sx, top - HostFont::boldWhite.height() - 4);
    if (!c.saying.empty() && HostClock::nowMillis() < c.sayUntilMs) bubble(g, c.saying, c.sayWidth, sx, top);
  }
  if (me) {
    int sx = me->x - camX(), sy = me->y - camY();
    int h = figure(g, art.hero[static_cast<size_t>(heroFrame())], sx, sy, me->direction < 0);
    int top = sy - (h ? h : HostPlayerControl::kBodyHeight);
    nameAbove(g, me->name, sx, top, HostFont::boldWhite);
    if (!saying.empty() && HostClock::nowMillis() < sayUntilMs) bubble(g, saying, sayWidth, sx, top);
  }
  HostCombat::paint(g, camX(), camY());
}

void HostWorldView::paintEffects(HostGraphics& g) {
  const Fixed& art = fixed();
  for (const HostImage* s : art.smoke)
    if (!s) {
      HostEffects::paint(g);
      return;
    }
  for (const HostEffect& e : HostEffects::active) {
    if (e.id != HostEffects::SMOKE) continue;
    int len = HostEffects::lengthOf(e);
    int n = std::clamp(e.age * static_cast<int>(art.smoke.size()) / len, 0, static_cast<int>(art.smoke.size()) - 1);
    int sx = e.x - camX() + e.dir * e.age / 2;  // drifts sideways
    int sy = e.y - camY() - e.age / 2;          // and up
    if (offScreenX(sx)) continue;
    g.drawImage(art.smoke[static_cast<size_t>(n)], sx, sy, HostAnchor::CENTER);
  }
}
