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
    const HostImage* img = nullptr;  // set by loadImages; owned by the host's image cache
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
  struct Point {
    int x = 0, y = 0;
  };
  struct GridLayout {
    int gx = 0, gy = 0, gw = 0, gh = 0;
    int closeX = 0, closeY = 0;  // centre of the close icon
    int closeSide = 0;           // side of the close icon's hit square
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

    HostRect closeRect() const { return {closeX - closeA / 2, closeY - closeA / 2, closeA, closeA}; }
    HostRect tab(int i) const { return {tabX, tabY0 + i * tabPitch, tabW, tabH}; }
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
    int bx = 0, by = 0, bw = 0, bh = 0;
    int tabW = 0, tabH = 0, closeA = 0;
    int closeX = 0, closeY = 0;
    int tabX = 0, tabY0 = 0, tabPitch = 0;
    int tx = 0, ty = 0, tw = 0, th = 0;  // the text area
    int emptyX = 0, emptyY = 0;          // centre of the empty-board text

    HostRect closeRect() const { return {closeX - closeA / 2, closeY - closeA / 2, closeA, closeA}; }
    HostRect tab(int i) const { return {tabX, tabY0 + i * tabPitch, tabW, tabH}; }
    int lineY(int i, int scroll) const { return ty + 6 + 12 * i - scroll; }
  };

  // [SECTION] State
  static inline std::unique_ptr<TorvaneFeatures> instance;  // created by gI
  static inline std::vector<BangTinEntry> bangTin;          // articles of the last news message
  static inline std::vector<PhucLoiTab> phucLoiTabs;        // tabs of the last welfare message
  static inline bool openBangTinOnReceive = false;          // set by doGrid, cleared when the news arrive
  static inline bool openPhucLoiOnReceive = false;          // set by doGrid, cleared when the welfare data arrive
  static inline int view = VIEW_NONE;                       // the open view
  static inline int selTab = 0;                             // selected welfare tab, or selected article
  static inline int scrollY = 0;                            // px of list content above the list top
  static inline int lastPy = 0;                             // hover y (px) at the previous drag step
  static inline bool dragging = false;                      // a drag-scroll is in progress
  static inline std::optional<std::vector<std::string>> newsLines;  // wrapped article; none = rebuild on paint
  static inline bool imagesLoaded = false;                          // loadImages has run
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
  static void paintOverlay(HostGraphics& g);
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
  static int sx(int bgW, int v);
  static int sy(int bgH, int v);
  static void paintClose(HostGraphics& g, const HostImage* img, int cx, int cy);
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
  static void claim(int tabIndex, int mocIndex);
  static bool canClaim(const PhucLoiMoc& moc);
  static bool isPurchase(const PhucLoiMoc& moc);

  // [SECTION] Item popup
  static void setPopupItem(const HostItemPtr& item, int slotX, int slotY, int slotS);
  static void buildPopupLines();
  static void addPopupLine(const std::string& text, const HostFont& font, int width);
  static HostRect popupRect();
  static bool updatePopup();
  static void paintPopup(HostGraphics& g);

  // [SECTION] News board
  static NewsLayout newsLayout();
  static void selectNews(int i);
  static int newsContentHeight();
  static void updateBangTin();
  static void paintBangTin(HostGraphics& g);
};
