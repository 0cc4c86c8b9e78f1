// TorvaneFeatures: the feature hub on the game screen: menu button, feature grid, welfare panel,
// news board and item popup, with the server messages that fill them. All state is class-wide.
//
// [SECTION] Constants
// [SECTION] Records
// [SECTION] Layouts (one per view, shared by update and paint)
// [SECTION] State
// [SECTION] Entry points the host calls
// [SECTION] Core and grid            (TorvaneFeatures.cpp)
// [SECTION] Messages                 (FeatureMessages.cpp)
// [SECTION] Welfare panel            (WelfarePanel.cpp)
// [SECTION] Item popup               (ItemPopup.cpp)
// [SECTION] News board               (NewsBoard.cpp)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/draw/HostFont.h"
#include "host/draw/HostImage.h"
#include "host/draw/RenderBackend.h"
#include "host/game/HostItem.h"
#include "host/net/HostCommandCodes.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostScrollList.h"

class HostGraphics;
class HostMessage;
class HostReader;

class TorvaneFeatures final : public HostActionListener {
 public:
  // [SECTION] Constants
  static constexpr int VIEW_NONE = 0;
  static constexpr int VIEW_GRID = 1;
  static constexpr int VIEW_PHUCLOI = 2;
  static constexpr int VIEW_BANGTIN = 3;
  static constexpr int ACT_CLAIM_MOC = 7;  // dialog command: buy the milestone whose index is the parameter
  static constexpr int ACT_CLOSE_DLG = 8;  // dialog command: close the dialog
  static constexpr int G_MENUAUTO = 1;
  static constexpr int G_TUIDO = 2;
  static constexpr int G_PHUCLOI = 3;
  static constexpr int G_BANGTIN = 4;
  static constexpr int G_SOON = 5;     // carried by no entry; every unknown action behaves like it
  static constexpr int POPUP_W = 170;  // px, largest width of the item popup

  static constexpr int8_t CMD_PHUCLOI = HostCmd::WELFARE;
  static constexpr int8_t CMD_BANGTIN = HostCmd::NEWS;
  static constexpr int8_t CMD_CLAIM_MOC = HostCmd::CLAIM;

  // [SECTION] Records
  struct GridEntry {
    std::string label;
    std::string icon;                // image path
    int action = 0;                  // a G_ value
    const HostImage* img = nullptr;  // set by loadImages when the grid opens; owned by the host's image cache
  };
  struct BangTinEntry {
    int id = 0;  // as sent; not read by the client
    std::string title;
    std::string info;
  };
  struct PhucLoiMoc {
    int index = 0;  // position among its tab's entries in the message, skipped ones counted
    int tabId = 0;  // 1 selects the exact-count claim rule
    int id = 0;     // not read by the client
    std::string name;
    int maxCount = 0;   // target count; the price in Coin for a purchase milestone
    int8_t active = 0;  // 0 or 2 = free, anything else = purchase
    int count = 0;      // progress towards maxCount
    bool received = false;
    std::vector<HostItemPtr> items;  // shared, so the popup can outlive the list
  };
  struct PhucLoiTab {
    std::string name;
    int maxTab = 0;       // not read by the client
    int idTab = 0;        // entries of the message are matched against it
    std::string info;     // header text
    int action = 0;       // not read by the client
    std::string tichLuy;  // shown instead of info when not empty
    std::vector<PhucLoiMoc> mocs;
  };

  // [SECTION] Layouts
  static constexpr int kCaptionLift = 5;  // px a tab or button caption sits above its box's middle
  struct Point {
    int x = 0, y = 0;
  };
  struct GridLayout {
    static constexpr int kMinHitSide = 28;  // px: an entry whose icon did not load can still be tapped
    int gx = 0, gy = 0, gw = 0, gh = 0;
    int closeX = 0, closeY = 0;  // centre of the close icon
    int closeSide = 0;           // side of the close icon's hit square

    HostRect closeRect() const { return HostRect::centredAt(closeX, closeY, closeSide, closeSide); }
    Point cell(int i) const { return gridCell(i, gx, gy, gw, gh); }
    // Two squares per entry, on purpose: a tap hits a square of the icon's width but at least
    // kMinHitSide, while the hover lift uses half the icon's width around the centre on both axes.
    HostRect entryHit(int i, int iconW) const {
      int s = iconW > kMinHitSide ? iconW : kMinHitSide;
      Point c = cell(i);
      return HostRect::centredAt(c.x, c.y, s, s);
    }
    HostRect entryHover(int i, int iconW) const {
      int r = iconW / 2;
      Point c = cell(i);
      return {c.x - r, c.y - r, 2 * r, 2 * r};
    }
  };
  // The welfare panel: everything positioned from the loaded background and element images.
  struct WelfareLayout {
    int bx = 0, by = 0, bw = 0, bh = 0;
    int tabW = 0, tabH = 0, rowW = 0, rowH = 0, slotS = 0, btnW = 0, btnH = 0, closeA = 0;
    int closeX = 0, closeY = 0;             // centre of the close icon
    int tabX = 0, tabY0 = 0, tabPitch = 0;  // tab i top = tabY0 + i * tabPitch
    int headerX = 0, headerY = 0;
    int listX = 0, listY = 0, listW = 0, listH = 0;
    int pitch = 0;                 // px from one row top to the next
    int slotGap = 0;               // sx(18): left margin and gap between slots
    int nameDx = 0, btnRight = 0;  // sx(16) and sx(30)

    HostRect closeRect() const { return HostRect::centredAt(closeX, closeY, closeA, closeA); }
    HostRect tab(int i) const { return {tabX, tabY0 + i * tabPitch, tabW, tabH}; }
    int tabsOnScreen(int n) const { return TorvaneFeatures::tabsOnScreen(tabY0, tabPitch, n); }
    int tabCaptionY(int tabTop) const { return tabTop + tabH / 2 - kCaptionLift; }
    HostRect list() const { return {listX, listY, listW, listH}; }
    int rowTop(int i, int scroll) const { return listY + i * pitch - scroll; }
    int textY(int rowTop) const { return rowTop + rowH * 13 / 100 - 5; }
    int itemTop(int rowTop) const { return rowTop + rowH * 30 / 100; }
    int slotX(int k) const { return listX + slotGap + k * (slotS + slotGap); }
    int btnX() const { return listX + rowW - btnRight - btnW; }
    int progressX() const { return listX + rowW - btnRight; }
    bool rowVisible(int rowTop) const { return rowTop <= listY + listH && rowTop + rowH >= listY; }
    bool slotVisible(int itemTop) const { return itemTop + slotS >= listY && itemTop <= listY + listH; }
    // Rows [first, last] that can be visible at this scroll offset; empty when last < first.
    void visibleRows(int count, int scroll, int& first, int& last) const;
  };
  struct NewsLayout {
    static constexpr int kLinePitch = 12;     // px from one text line to the next
    static constexpr int kTextInset = 6;      // px from the text area's left and top to the first line
    static constexpr int kContentExtra = 20;  // px the scrolled content adds below the last line
    static constexpr int kWrapMargin = 10;    // px of the area's width the wrapped text leaves free
    static constexpr int kTabMargin = 6;      // px of the tab's width its caption leaves free
    int bx = 0, by = 0, bw = 0, bh = 0;
    int tabW = 0, tabH = 0, closeA = 0;
    int closeX = 0, closeY = 0;
    int tabX = 0, tabY0 = 0, tabPitch = 0;
    int tx = 0, ty = 0, tw = 0, th = 0;  // the text area
    int emptyX = 0, emptyY = 0;          // centre of the empty-board text

    HostRect closeRect() const { return HostRect::centredAt(closeX, closeY, closeA, closeA); }
    HostRect tab(int i) const { return {tabX, tabY0 + i * tabPitch, tabW, tabH}; }
    int tabsOnScreen(int n) const { return TorvaneFeatures::tabsOnScreen(tabY0, tabPitch, n); }
    int tabCaptionY(int tabTop) const { return tabTop + tabH / 2 - kCaptionLift; }
    HostRect text() const { return {tx, ty, tw, th}; }
    int lineX() const { return tx + kTextInset; }
    int lineY(int i, int scroll) const { return ty + kTextInset + kLinePitch * i - scroll; }
    // A line is drawn while its y lies in [ty - one line, ty + th]; the clip cuts the rest.
    bool lineShown(int y) const { return y >= ty - kLinePitch && y <= ty + th; }
    // Lines [first, last] that lineShown can pass at this offset, found without walking the others.
    void shownLines(int count, int scroll, int& first, int& last) const;
    static int contentHeight(int lineCount) { return lineCount * kLinePitch + kContentExtra; }
  };
  // The item popup: the box from popupRect and every element inside it.
  struct PopupLayout {
    static constexpr int kLinePitch = 11;     // px from one popup line to the next
    static constexpr int kTextInset = 8;      // px of margin left and right of the lines
    static constexpr int kChromeHeight = 40;  // px of the box that are not lines: name, bar, margins
    int x = 0, y = 0, w = 0, h = 0;

    HostRect box() const { return {x, y, w, h}; }
    HostRect border() const { return {x - 1, y - 1, w + 2, h + 2}; }
    int iconX() const { return x + 14; }
    int iconY() const { return y + 14; }
    int nameX() const { return x + 30; }
    int nameY() const { return y + 9; }
    HostRect bar() const { return {x + 6, y + 27, w - 12, 2}; }
    int lineX() const { return x + kTextInset; }
    int lineY(int i) const { return y + 33 + kLinePitch * i; }
    // Two places for the close control, on purpose: the hit box is the 14 px square in the top-right
    // corner, while the mark is drawn centred 9 px in from that corner (the "X" text from y + 3).
    HostRect closeHit() const { return {x + w - 16, y + 2, 14, 14}; }
    int closeMarkX() const { return x + w - 9; }
    int closeMarkY() const { return y + 9; }
    int closeTextY() const { return y + 3; }
    static int widthFor(int screenW) { return screenW - 8 < POPUP_W ? screenW - 8 : POPUP_W; }
    static int heightFor(int lineCount) { return lineCount * kLinePitch + kChromeHeight; }
  };

  // [SECTION] State
  static inline std::unique_ptr<TorvaneFeatures> instance;  // created by gI
  static inline std::vector<BangTinEntry> bangTin;          // articles of the last news message
  static inline std::vector<PhucLoiTab> phucLoiTabs;        // tabs of the last welfare message
  static inline bool openBangTinOnReceive = false;          // set by doGrid, cleared when the news arrive
  static inline bool openPhucLoiOnReceive = false;          // set by doGrid, cleared when the welfare data arrive
  static inline int view = VIEW_NONE;                       // the open view
  static inline int selTab = 0;                             // selected welfare tab, or selected article
  // The list area of the open view; scrollY, lastPy and dragging are its state under the hub's names.
  static inline HostScrollList listScroll;
  static inline int& scrollY = listScroll.offset;      // px of list content above the list top; set by updateScroll
  static inline int& lastPy = listScroll.lastY;        // hover y (px) at the previous drag step
  static inline bool& dragging = listScroll.dragging;  // a drag-scroll is in progress
  static inline std::optional<std::vector<std::string>> newsLines;  // wrapped article; none = rebuild on paint
  // The image loader's generation that the button's image, and each view's art, were loaded for.
  static inline uint64_t buttonImagesFor = ~uint64_t{0};
  static inline std::array<uint64_t, VIEW_BANGTIN + 1> viewImagesFor = {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0},
                                                                        ~uint64_t{0}};
  // Images, owned by the host's image cache; nullptr when missing.
  static inline const HostImage* imgMenuBtn = nullptr;
  static inline const HostImage* imgGridBg = nullptr;
  static inline const HostImage* imgGridClose = nullptr;
  static inline const HostImage* imgPlBg = nullptr;
  static inline const HostImage* imgPlTab0 = nullptr;
  static inline const HostImage* imgPlTab1 = nullptr;
  static inline const HostImage* imgPlRow = nullptr;
  static inline const HostImage* imgPlSlot = nullptr;
  static inline const HostImage* imgPlBtn0 = nullptr;
  static inline const HostImage* imgPlBtn1 = nullptr;
  static inline const HostImage* imgPlDone = nullptr;
  static inline const HostImage* imgPlClose = nullptr;
  static inline const HostImage* imgBtBg = nullptr;
  static inline const HostImage* imgBtTab0 = nullptr;
  static inline const HostImage* imgBtTab1 = nullptr;
  static inline std::array<GridEntry, 4> grid = {{
      {"Menu Auto", "/torvane/icon_menuauto.png", G_MENUAUTO, nullptr},
      {"Túi đồ", "/torvane/icon_tuido.png", G_TUIDO, nullptr},
      {"Phúc lợi", "/torvane/icon_phucloi.png", G_PHUCLOI, nullptr},
      {"Bảng tin", "/torvane/icon_bangtin.png", G_BANGTIN, nullptr},
  }};
  static inline HostItemPtr popupItem;                               // item the popup shows; set by the welfare panel
  static inline bool popupPinned = false;                            // opened by a click; stays until closed
  static inline int popupSlotX = 0, popupSlotY = 0, popupSlotS = 0;  // px: the slot the popup belongs to
  static inline std::optional<std::vector<std::string>> popupLines;  // none = rebuild on the next popupRect
  static inline std::vector<HostFont> popupFonts;                    // font of each popup line
  static inline HostItemPtr popupLinesFor;                           // the item popupLines was built for
  // Built together with popupLines: the first line of the item's name, so paint does not wrap it.
  static inline std::string popupName;
  // First wrapped line of each article title for its tab, built on paint; cleared with the list.
  static inline std::vector<std::string> newsTabCaptions;
  static inline int newsTabCaptionsWidth = -1;  // px the captions were wrapped to; -1 = not built

  // [SECTION] Entry points the host calls
  static bool updatePointer();
  static void paint(HostGraphics& g);
  // The dim layer, the open view's background (Backdrop), then the view's own paint.
  static void paintOverlay(HostGraphics& g);
  // The opaque part of the open view's background, which paintOverlay paints over the screen.
  static HostRect overlayCover();
  static bool isOpen();
  static bool tutorialDone();
  static void onBangTin(HostMessage& msg);
  static void onPhucLoi(HostMessage& msg);
  static TorvaneFeatures& gI();
  void perform(int idAction, int p) override;
  // Registers onBangTin and onPhucLoi with the host dispatcher.
  static void registerHandlers();

  // [SECTION] Core and grid
  static bool isGameScreen();
  static bool canShowButton();
  static bool clicked(int x, int y, int w, int h);
  static bool clicked(const HostRect& r) { return clicked(r.x, r.y, r.w, r.h); }
  static int menuBtnX();
  static int menuBtnY();
  static void openView(int v);
  static void closePopup();
  static void closeView();
  static GridLayout gridLayout();
  static Point gridCell(int i, int gx, int gy, int gw, int gh);
  static int closeX(int gx, int gw);
  static int closeY(int gy);
  static void updateGrid();
  static void doGrid(int action);
  static void paintGrid(HostGraphics& g);
  static int iw(const HostImage* img);
  static int ih(const HostImage* img);
  static HostRect winLayout(const HostImage* bg);
  // The open view's background image and its top-left corner, the first thing its paint draws.
  struct Backdrop {
    const HostImage* img = nullptr;
    int x = 0, y = 0;
  };
  static Backdrop backdrop();
  static int sx(int bgW, int v);
  static int sy(int bgH, int v);
  static void paintClose(HostGraphics& g, const HostImage* img, int cx, int cy);
  // Tabs [0, n) of a column whose first tab's top is tabY0 that can still show on the screen.
  static int tabsOnScreen(int tabY0, int tabPitch, int n);
  // The button's image, and the open view's art (decoded when the view first shows).
  static void loadImages();
  static void updateScroll(int x, int y, int w, int h, int contentH);

  // [SECTION] Messages
  static HostItemPtr readItem(HostReader& r);
  static void send(int8_t cmd);
  static void sendInt(int8_t cmd, int32_t value);

  // [SECTION] Welfare panel
  static WelfareLayout welfareLayout();
  static void updatePhucLoi();
  static void paintPhucLoi(HostGraphics& g);
  // The milestone rows of tab, clipped to the list area.
  static void paintRows(HostGraphics& g, const WelfareLayout& l, const PhucLoiTab& tab);
  static void claim(int tabIndex, int mocIndex);
  static bool canClaim(const PhucLoiMoc& moc);
  static bool isPurchase(const PhucLoiMoc& moc);

  // [SECTION] Item popup
  static void setPopupItem(const HostItemPtr& item, int slotX, int slotY, int slotS);
  static void buildPopupLines();
  static void addPopupLine(const std::string& text, const HostFont& font, int width);
  static HostRect popupRect();
  static PopupLayout popupLayout();
  static bool updatePopup();
  static void paintPopup(HostGraphics& g);

  // [SECTION] News board
  static NewsLayout newsLayout();
  static void selectNews(int i);
  static int newsContentHeight();
  static void updateBangTin();
  static void paintBangTin(HostGraphics& g);
};
