// The item popup: its lines and fonts, placement beside the slot, hover and pinned behaviour in the
// welfare panel, the close box with and without its image, and an item that outlives its list.
#include "tests/features/FeaturesTestSupport.h"

namespace {

using TF = TorvaneFeatures;

// ITEM_TOP0 is the item line of the first row, the list top at 109 plus 18. It holds only while
// the panel is not scrolled.
constexpr int SLOT_X0 = 246, ITEM_TOP0 = 127, SLOT_S = 30, BTN_X = 435;

HostItemPtr itemWith(int templateId, int quantity, HostItemOptions options = {}) {
  auto item = std::make_shared<HostItem>();
  item->template_ = HostItemTemplates::get(templateId);
  item->quantity = quantity;
  item->options = std::move(options);
  return item;
}

// The templates are static state shared between tests, so the table is emptied before it is
// filled. Option 5 gets an id but no text, and option 200, which rewardRow() uses, is not
// registered; neither may produce a popup line.
void useItems() {
  HostItemTemplates::clear();
  HostItemTemplates::add({1, "Kiếm Sắt", 101, "Thanh kiếm bền.", 0});
  HostItemTemplates::add({2, "Lông Vũ Phượng Hoàng Cổ Đại", 142, "", 12});
  HostItemTemplates::add({3, "Giáp", 111, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll", 1});
  HostItemTemplates::addOption({0, "Tấn công +#"});
  HostItemOptionTemplate empty;
  empty.id = 5;
  HostItemTemplates::addOption(empty);
  HostItemTemplates::addOption({9, "$Hút máu #%"});
}

// One row whose first slot holds a sword of 1.500 with options, the second a feather.
Bytes rewardRow() {
  // The first row is a purchase and the second is free at 5 of 5, so a tap on the second button
  // sends its claim at once, without a dialog.
  return Wire::welfare(
      {Wire::tab("T", 2, "", "",
                 {Wire::moc(0, 2, 2, 1, "m", 5, 1, 0,
                            {Wire::item(1, 1500, {{0, 25}, {9, 3}, {200, 1}, {5, 7}}), Wire::item(2, 1)}),
                  Wire::moc(0, 2, 2, 2, "n", 5, 0, 5, {})})});
}

}  // namespace

class Popup : public HubTest {
 protected:
  Popup() {
    useItems();
    registerAllImages();
  }
  // Keeps the drawing order, which lets a caller take back() for the fill painted last.
  // Translucent fills of the same colour are left out so that they cannot upset the counts.
  std::vector<const DrawCall*> fillsOf(uint32_t rgb) {
    std::vector<const DrawCall*> out;
    for (const DrawCall* f : host.backend.ofKind(DrawCall::Fill))
      if (f->rgb == rgb && f->alpha == 1.0f) out.push_back(f);
    return out;
  }
};

TEST_F(Popup, LinesAreQuantityOptionsAndDescriptionInTheirFonts) {
  TF::setPopupItem(
      itemWith(1, 1500,
               {HostItemOption::make(0, 25), HostItemOption::make(9, 3), std::nullopt, HostItemOption::make(5, 7)}),
      100, 100, 30);
  // popupRect() builds the lines when there are none, because the height depends on their number.
  // It has to run before popupLines and popupFonts are read.
  HostRect r = TF::popupRect();
  ASSERT_TRUE(TF::popupLines.has_value());
  // The "#" takes the option's value and a leading "$" is dropped, so "$Hút máu #%" with 3 reads
  // "Hút máu 3%". The missing option and the one without text leave no gap.
  EXPECT_EQ(*TF::popupLines,
            (std::vector<std::string>{"Số Lượng: 1.500", "Tấn công +25", "Hút máu 3%", "-------", "Thanh kiếm bền."}));
  std::vector<FontRole> fonts;
  for (const HostFont& f : TF::popupFonts) fonts.push_back(f.role);
  EXPECT_EQ(fonts, (std::vector<FontRole>{FontRole::boldRed, FontRole::boldGreen, FontRole::boldGreen, FontRole::grey,
                                          FontRole::grey}));
  EXPECT_EQ(r.h, 5 * 11 + 40);
}

TEST_F(Popup, OneLineGivesHeight51AndPlacementPrefersTheRightThenLeftThenMovesUp) {
  struct Case {
    const char* what;
    int slotX, slotY, slotS;
    HostRect expected;
  };
  // The popup goes 4 px beside the slot and 8 px above its top, and stays 2 px inside the screen.
  // At slot x 434 it starts at 468 and ends at 638, the last right edge allowed on a 640 px
  // screen; at 435 it would end at 639, so it flips to 435 - 4 - 170 = 261.
  const Case cases[] = {
      {"right of the slot", 100, 100, 30, {134, 92, 170, 51}},
      {"right edge: left of the slot", 500, 100, 30, {326, 92, 170, 51}},
      {"exactly fits on the right", 434, 100, 30, {468, 92, 170, 51}},
      {"one past: left", 435, 100, 30, {261, 92, 170, 51}},
      {"bottom: moved up to 2 px above the edge", 100, 340, 30, {134, 307, 170, 51}},
      {"top edge", 100, 5, 30, {134, 2, 170, 51}},
      {"no room either side: kept 2 px inside the left", 150, 100, 400, {2, 92, 170, 51}},
  };
  // With no options and no description the feather has just its quantity line and no separator,
  // hence 11 + 40 = 51.
  auto feather = itemWith(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TF::setPopupItem(feather, c.slotX, c.slotY, c.slotS);
    EXPECT_EQ(TF::popupRect(), c.expected);
  }
  HostCanvas::setSize(150, 360);
  // Setting the same feather again would keep its lines, so they are dropped by hand to get a
  // layout for the new screen width. The result is 150 - 8 = 142.
  TF::popupLines.reset();
  TF::setPopupItem(feather, 10, 100, 30);
  EXPECT_EQ(TF::popupRect().w, 142) << "a narrow screen narrows the popup";
}

TEST_F(Popup, TallPopupStartsAtTheTopAndRunsPastTheBottom) {
  HostItemOptions many;
  for (int i = 0; i < 40; ++i) many.push_back(HostItemOption::make(0, i));
  TF::setPopupItem(itemWith(1, 1, many), 100, 200, 30);
  HostRect r = TF::popupRect();
  // The 43 lines are the quantity, 40 options, the separator and the description. At 513 px the
  // popup cannot fit into 360, and the top margin wins over the bottom one.
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.h, 43 * 11 + 40);
}

TEST_F(Popup, SameItemKeepsItsLinesAnotherItemRebuildsThem) {
  auto a = itemWith(1, 1), b = itemWith(2, 1);
  TF::setPopupItem(a, 100, 100, 30);
  TF::popupRect();
  // The address of the first string stands for the identity of the built list: it must still be
  // the same after the item is set again from another slot.
  const std::string* first = &TF::popupLines->front();
  TF::setPopupItem(a, 200, 150, 30);
  ASSERT_TRUE(TF::popupLines.has_value()) << "same item from another slot";
  EXPECT_EQ(&TF::popupLines->front(), first);
  TF::setPopupItem(b, 200, 150, 30);
  // A different item only drops the lines; the next popupRect() builds the new ones.
  EXPECT_FALSE(TF::popupLines.has_value());
}

TEST_F(Popup, PinnedPopupIsDrawnBesideItsSlotWithEveryPart) {
  openWelfare(rewardRow());
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  ASSERT_TRUE(TF::popupPinned);
  // The popup lands at (280, 119) and is 95 px high. The sword's options 200 and 5 add nothing, so
  // five lines remain.
  const int x = SLOT_X0 + SLOT_S + 4, y = ITEM_TOP0 - 8, w = 170, h = 5 * 11 + 40;
  ASSERT_EQ(TF::popupRect(), (HostRect{x, y, w, h}));
  host.frame();
  auto border = fillsOf(0x555555), body = fillsOf(0xFFFFFF), bar = fillsOf(0x000000);
  ASSERT_EQ(border.size(), 1u);
  EXPECT_EQ((HostRect{border[0]->x, border[0]->y, border[0]->w, border[0]->h}), (HostRect{x - 1, y - 1, w + 2, h + 2}));
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ((HostRect{body[0]->x, body[0]->y, body[0]->w, body[0]->h}), (HostRect{x, y, w, h}));
  EXPECT_EQ(body[0]->clipRect, (HostRect{0, 0, 640, 360})) << "the popup is not clipped to the list";
  // Other black fills may come before it, so the bar under the name is taken as the last one
  // drawn.
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ((HostRect{bar.back()->x, bar.back()->y, bar.back()->w, bar.back()->h}),
            (HostRect{x + 6, y + 27, w - 12, 2}));

  auto icons = host.backend.ofKind(DrawCall::Icon);
  ASSERT_FALSE(icons.empty());
  // The list draws its own icons first and the popup is painted over it, so the popup's icon is
  // the last.
  EXPECT_EQ(icons.back()->x, x + 14);
  EXPECT_EQ(icons.back()->y, y + 14);
  const DrawCall* name = host.backend.findText("Kiếm Sắt");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->x, x + 30);
  EXPECT_EQ(name->y, y + 9);
  EXPECT_EQ(name->font, FontRole::boldBlue);
  const char* lines[] = {"Số Lượng: 1.500", "Tấn công +25", "Hút máu 3%", "-------", "Thanh kiếm bền."};
  for (int i = 0; i < 5; ++i) {
    const DrawCall* l = host.backend.findText(lines[i]);
    ASSERT_NE(l, nullptr) << lines[i];
    EXPECT_EQ(l->x, x + 8);
    EXPECT_EQ(l->y, y + 33 + 11 * i);
  }
  auto closes = host.backend.images("/torvane/close.png");
  ASSERT_EQ(closes.size(), 2u) << "the panel's and the popup's";
  // The popup's mark follows the panel's in drawing order. Its centre is the middle of the 14 px
  // close box that starts at (x + w - 16, y + 2).
  EXPECT_EQ(closes[1]->x, x + w - 9);
  EXPECT_EQ(closes[1]->y, y + 9);
}

TEST_F(Popup, LongDescriptionWrapsIntoGreyLinesAndTheNameShowsItsFirstLine) {
  TF::setPopupItem(itemWith(3, 1), 100, 100, 30);
  TF::popupRect();
  // A line of five words is 24 units of 6 px, 144 px; a sixth word would make 174 px, wider than
  // the popup itself.
  EXPECT_EQ(*TF::popupLines, (std::vector<std::string>{"Số Lượng: 1", "-------", "aaaa bbbb cccc dddd eeee",
                                                       "ffff gggg hhhh iiii jjjj", "kkkk llll"}));
  TF::setPopupItem(itemWith(2, 1), 100, 100, 30);
  TF::popupRect();
  // These 20 characters take exactly 120 px, so a line that just fits is kept whole. Widths count
  // characters, not UTF-8 bytes.
  EXPECT_EQ(TF::popupName, "Lông Vũ Phượng Hoàng") << "first line of the name wrapped to 120 px";
}

TEST_F(Popup, HoverShowsAnUnpinnedPopupOnlyWhileThePointerStaysOnTheSlot) {
  openWelfare(rewardRow());
  // Slot edges are inclusive: x 276 still belongs to the slot and x 277 no longer does.
  host.hover(SLOT_X0 + SLOT_S, ITEM_TOP0 + SLOT_S);  // the slot's far corner
  host.frame();
  ASSERT_NE(TF::popupItem, nullptr);
  EXPECT_FALSE(TF::popupPinned);
  EXPECT_EQ(fillsOf(0xFFFFFF).size(), 1u);
  EXPECT_EQ(host.backend.images("/torvane/close.png").size(), 1u) << "no close mark on a hover popup";
  host.hover(SLOT_X0 + SLOT_S + 1, ITEM_TOP0);
  host.frame();
  EXPECT_EQ(TF::popupItem, nullptr);
  EXPECT_TRUE(fillsOf(0xFFFFFF).empty());
}

TEST_F(Popup, PinnedPopupIgnoresOtherSlotsAndInsideClicksAndAnOutsideClickOnlyClosesIt) {
  openWelfare(rewardRow());
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  // This copy shares ownership, so the item's address cannot be reused while the comparisons below
  // rely on it.
  HostItemPtr pinned = TF::popupItem;
  ASSERT_TRUE(pinned && TF::popupPinned);
  host.hover(SLOT_X0 + 34 + 5, ITEM_TOP0 + 5);  // the feather's slot
  host.frame();
  EXPECT_EQ(TF::popupItem, pinned);
  HostRect r = TF::popupRect();
  host.tap(r.x + 20, r.y + 40);
  EXPECT_EQ(TF::popupItem, pinned);
  EXPECT_TRUE(TF::popupPinned);

  host.connection.sent.clear();
  // The popup covers x 280 to 450, so x 475 hits the button but lies outside the popup.
  host.tap(BTN_X + 40, ITEM_TOP0 + 65 + 5);  // the second row's button, right of the popup
  EXPECT_EQ(TF::popupItem, nullptr);
  EXPECT_TRUE(sent().empty()) << "the closing click does nothing else";
  host.tap(BTN_X + 40, ITEM_TOP0 + 65 + 5);
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Popup, DragInTheListStillScrollsWhilePinned) {
  std::vector<Bytes> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(Wire::moc(0, 2, 2, i, "r", 1, 0, 0, {Wire::item(1, 1)}));
  openWelfare(Wire::welfare({Wire::tab("T", 2, "", "", rows)}));
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  ASSERT_TRUE(TF::popupPinned);
  // The popup has three lines here and ends at y 192, so both the press at 250 and the release at
  // 200 lie outside it. Only the movement in between keeps this from closing it.
  host.press(300, 250);
  host.moveTo(300, 220);
  host.moveTo(300, 200);
  EXPECT_EQ(TF::scrollY, 50);
  host.release(300, 200);
  EXPECT_TRUE(TF::popupPinned) << "the end of a drag is no click outside";
}

TEST_F(Popup, CloseBoxAndRightSoftKeyCloseOnlyThePopup) {
  openWelfare(rewardRow());
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  HostRect r = TF::popupRect();
  // The box is 14 px wide and high, and its far edges count as inside.
  host.tap(r.x + r.w - 16 + 14, r.y + 2 + 14);  // the box's far corner
  EXPECT_EQ(TF::popupItem, nullptr);
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::popupItem, nullptr);
  EXPECT_EQ(TF::view, TF::VIEW_PHUCLOI);
}

TEST_F(Popup, ShownItemOutlivesTheListThatHeldIt) {
  openWelfare(rewardRow());
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  // A raw pointer on purpose: a shared one would keep the item alive by itself and hide a popup
  // that does not own what it shows.
  const HostItem* shown = TF::popupItem.get();
  deliver(TF::CMD_PHUCLOI, Wire::welfare({Wire::tab("New", 2, "", "", {})}));
  host.frame();
  ASSERT_TRUE(TF::phucLoiTabs[0].mocs.empty());
  EXPECT_EQ(TF::popupItem.get(), shown);
  EXPECT_TRUE(TF::popupPinned);
  EXPECT_NE(host.backend.findText("Số Lượng: 1.500"), nullptr);
}

// The list passed to registerAllImages() names the images left out, so the popup has to draw its
// fallback mark.
class PopupWithoutCloseImage : public HubTest {
 protected:
  PopupWithoutCloseImage() {
    useItems();
    registerAllImages({"/torvane/close.png"});
  }
};

TEST_F(PopupWithoutCloseImage, DrawsAnXAndTheBoxStillCloses) {
  openWelfare(rewardRow());
  host.tap(SLOT_X0 + 2, ITEM_TOP0 + 2);
  ASSERT_TRUE(TF::popupPinned);
  HostRect r = TF::popupRect();
  host.frame();
  const DrawCall* x = host.backend.findText("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->x, r.x + r.w - 9);
  EXPECT_EQ(x->y, r.y + 3);
  EXPECT_EQ(x->font, FontRole::boldDark);
  EXPECT_EQ(x->align, 2);
  // This is the near corner of the same box, which does not depend on the image's size.
  host.tap(r.x + r.w - 16, r.y + 2);
  EXPECT_EQ(TF::popupItem, nullptr);
}
