// Timed item use through the frame loop, the entry dialogues through the chat field, and the parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/AutoItem.h"
#include "host/HostHooks.h"
#include "host/game/HostItem.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostScreen.h"
#include "tests/automation/AutomationTestHost.h"

namespace {

constexpr int kEnergy = 13, kPotion = 14;

// Each test starts with the energy item in slot 2 and the potion in slot 5. The tests drive time
// by frames: toNextStep stops just before a use step, so the next frame runs it, and usedSlots
// then reads from the sent requests which slots were used.
class AutoItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostItemTemplates::add({kEnergy, "Bình Năng Lượng", 0, "", 6});
    HostItemTemplates::add({kPotion, "Bình Máu Nhỏ", 0, "", 6});
    bag(kEnergy, 2);
    bag(kPotion, 5);
  }

  // Puts an item of a template in a bag slot; a negative template empties the slot.
  static void bag(int templateId, int index) {
    auto& b = HostCharacter::me()->bag;
    // The bag only grows: index 5 in an empty bag makes six slots, and those in between stay null.
    if (b.size() <= static_cast<size_t>(index)) b.resize(static_cast<size_t>(index) + 1);
    if (templateId < 0) {
      b[static_cast<size_t>(index)].reset();
      return;
    }
    auto item = std::make_shared<HostItem>();
    item->template_ = HostItemTemplates::get(templateId);
    item->quantity = 1;
    item->bagIndex = index;
    b[static_cast<size_t>(index)] = item;
  }

  // Frames until the next one is a use step (frame counter a multiple of the step).
  void toNextStep() {
    while (HostCanvas::frameTick % AutoItem::USE_STEP_FRAMES != 0) host.frame();
  }

  // The bag slots of the use requests sent so far.
  std::vector<int> usedSlots() const {
    std::vector<int> slots;
    // Byte 2 of the payload is the slot, read as signed, so a byte of 130 would come back as -126.
    for (const auto& s : host.connection.sent)
      if (s.cmd == HostCmd::ITEM_USE) slots.push_back(static_cast<int8_t>(s.payload.at(2)));
    return slots;
  }

  static bool info(const std::string& text) {
    // The whole line must match, and only lines still held in topInfos are found.
    for (const auto& t : HostInfo::topInfos)
      if (t == text) return true;
    return false;
  }

  AutomationTestHost host;
};

}  // namespace

TEST_F(AutoItemTest, ParseLikeTheManagedRuntimes) {
  // Blanks around the number and one leading sign are accepted; anything else refuses the whole
  // text, so "12abc" does not give 12. At the limits 2147483647 is kept, while 2147483648 gives
  // nullopt instead of wrapping to a negative number.
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},
      {"  42 ", 42},
      {"+7", 7},
      {"-5", -5},
      {"007", 7},
      {"\u00A0 15\u2003\t", 15},  // Unicode blanks around the digits
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"- 5", std::nullopt},
      {"+-1", std::nullopt},
      {"1 2", std::nullopt},
      {"１２", std::nullopt},  // full-width digits
      {"1.0", std::nullopt},
  };
  // The brackets in the failure message make leading and trailing blanks visible.
  for (const auto& c : cases) EXPECT_EQ(AutoItem::ParseInt32(c.text), c.value) << "[" << c.text << "]";
}

TEST_F(AutoItemTest, AnEmptyListSendsNothing) {
  host.frames(100);
  EXPECT_TRUE(host.connection.sent.empty());
}

TEST_F(AutoItemTest, TwoDueRecordsOnlyTheFirstIsServedPerStep) {
  AutoItem::listItemUses.add(AutoItem(kEnergy, 2, 1, false));
  AutoItem::listItemUses.add(AutoItem(kPotion, 5, 1, false));
  toNextStep();
  host.frame();
  // Neither record has been used yet, so both are due and their order in the list decides.
  EXPECT_EQ(usedSlots(), std::vector<int>{2});
  host.frames(AutoItem::USE_STEP_FRAMES);  // 320 ms later: the energy potion is not due again, the health potion is
  EXPECT_EQ(usedSlots(), (std::vector<int>{2, 5}));
  host.frames(AutoItem::USE_STEP_FRAMES);
  EXPECT_EQ(usedSlots(), (std::vector<int>{2, 5}));
  // One second after its use the energy potion is due again, at the step after that.
  host.frames(2 * AutoItem::USE_STEP_FRAMES);
  // These two steps fall at 960 and 1280 ms. Slot 2, used at 0, is not due at 960 but is at 1280;
  // slot 5, used at 320, has waited only 960 ms by then.
  EXPECT_EQ(usedSlots(), (std::vector<int>{2, 5, 2}));
  EXPECT_EQ(host.connection.sent[0].payload, (std::vector<uint8_t>{0, 1, 2}));
}

TEST_F(AutoItemTest, ZeroOrNegativeDelayIsDueAtEveryStep) {
  for (int delay : {0, -3}) {
    // Requests and records of the previous delay are cleared, so the three uses counted below
    // belong to this delay alone.
    host.connection.sent.clear();
    AutoItem::listItemUses.clear();
    AutoItem::listItemUses.add(AutoItem(kEnergy, 2, delay, false));
    toNextStep();
    // The first of these frames is itself a use step, so three step lengths hold exactly three
    // steps.
    host.frames(3 * AutoItem::USE_STEP_FRAMES);
    EXPECT_EQ(usedSlots(), (std::vector<int>{2, 2, 2})) << delay;
  }
}

TEST_F(AutoItemTest, AnItemGoneFromItsSlotEndsItsRecord) {
  AutoItem::listItemUses.add(AutoItem(kEnergy, 2, 0, false));
  AutoItem::listItemUses.add(AutoItem(kPotion, 5, 0, false));
  // The two records fail in different ways: one slot is empty, the other is filled with the wrong
  // template. Both must end, because a record is matched by template as well as by slot.
  bag(-1, 2);       // the energy potion is gone
  bag(kEnergy, 5);  // the health potion's slot now holds an energy potion
  toNextStep();
  host.frame();
  EXPECT_TRUE(info("Đã ngưng sử dụng Bình Năng Lượng"));
  // One step ends one record only; the second waits for the next step although its slot is already
  // wrong.
  EXPECT_EQ(AutoItem::listItemUses.size(), 1);
  host.frames(AutoItem::USE_STEP_FRAMES);
  EXPECT_TRUE(info("Đã ngưng sử dụng Bình Máu Nhỏ"));
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  EXPECT_TRUE(host.connection.sent.empty());
}

TEST_F(AutoItemTest, UnknownTemplateIdEndsItsRecordWithoutCrashing) {
  // No template 777 is registered, so there is no name to show and the message falls back to the
  // number.
  AutoItem::listItemUses.add(AutoItem(777, 2, 0, false));
  toNextStep();
  host.frame();
  EXPECT_TRUE(info("Đã ngưng sử dụng vật phẩm 777"));
  EXPECT_TRUE(AutoItem::listItemUses.empty());
}

TEST_F(AutoItemTest, ADeadCharacterSendsNothingButTheRecordIsTimed) {
  HostCharacter::me()->state = HostCharacter::STATE_DEAD;
  AutoItem::listItemUses.add(AutoItem(kEnergy, 2, 10, false));
  toNextStep();
  host.frame();
  EXPECT_TRUE(host.connection.sent.empty());
  // The time is stamped even though nothing was sent, so the ten-second delay counts from this
  // step.
  EXPECT_GT(AutoItem::listItemUses[0].lastTimeUseItem, 0);
}

TEST_F(AutoItemTest, UseDialogueThroughTheChatField) {
  host.panel.show();
  // An unset hook must stop the test here, before it is called on the next line.
  ASSERT_TRUE(HostHooks::table().autoUseItem);
  HostHooks::table().autoUseItem(*HostCharacter::me()->bag[5]);  // the bag page's "Auto Sử Dụng"
  HostChatField& tf = HostChatField::instance();
  EXPECT_FALSE(host.panel.isShown());
  EXPECT_TRUE(tf.isShown);
  EXPECT_EQ(tf.strChat, "Auto Sử Dụng Bình Máu Nhỏ");
  EXPECT_EQ(tf.inputType, HostChatField::NUMERIC);
  HostCanvas::onTextInput(" +5 ");
  HostCanvas::pressKey(HostKey::CODE_FIRE);  // submits at once, before the next frame's use step
  // The entry " +5 " goes through the same parse as above: blanks and sign are dropped and 5
  // seconds remain.
  EXPECT_TRUE(info("Auto: Bình Máu Nhỏ [5 giây]"));
  ASSERT_EQ(AutoItem::listItemUses.size(), 1);
  const AutoItem& r = AutoItem::listItemUses[0];
  EXPECT_EQ(r.ID, kPotion);
  EXPECT_EQ(r.indexUI, 5);
  EXPECT_EQ(r.timeDelay, 5);
  EXPECT_FALSE(r.isGold);
  EXPECT_EQ(r.Quantity, 0);
  // Zero marks a record that has not been used, which makes it due at the first use step.
  EXPECT_EQ(r.lastTimeUseItem, 0);
  // Restored to ordinary chat.
  EXPECT_EQ(tf.strChat, "Chat");
  EXPECT_EQ(tf.prompt, "chat");
  EXPECT_EQ(tf.inputType, HostChatField::ANY);
  EXPECT_FALSE(tf.isShown);
  EXPECT_EQ(tf.parentScreen, HostGameScreen::instance);
  // The same item again makes a second record.
  HostHooks::table().autoUseItem(*HostCharacter::me()->bag[5]);
  HostCanvas::onTextInput("8");
  host.key(HostKey::CODE_FIRE);
  // Records are not merged by item: the one with 5 seconds stays beside the new one with 8.
  EXPECT_EQ(AutoItem::listItemUses.size(), 2);
}

TEST_F(AutoItemTest, RejectedEntriesShowTheOkDialogAndChangeNothing) {
  AutoItem::OpenAutoUse(*HostCharacter::me()->bag[2]);
  HostChatField& tf = HostChatField::instance();
  // The leading 5 is not salvaged: a text that does not parse as a whole makes no record.
  tf.text = "5 giây";
  tf.submit();
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  ASSERT_NE(HostCanvas::currentDialog, nullptr);
  EXPECT_EQ(static_cast<HostBasicMessageDialog*>(HostCanvas::messageDialog)->info, "Invaild Value!");
  // A refused entry also gives the field back to ordinary chat, so the player has to open the
  // dialogue again.
  EXPECT_EQ(tf.strChat, "Chat");
}

TEST_F(AutoItemTest, BuyDialogueSetsTheQuantityOfItsRecord) {
  host.panel.show();
  HostHooks::table().autoBuyItem(*HostCharacter::me()->bag[2]);
  HostChatField& tf = HostChatField::instance();
  EXPECT_FALSE(host.panel.isShown());
  EXPECT_EQ(tf.strChat, "Auto Mua Bình Năng Lượng");
  EXPECT_EQ(tf.prompt, "Nhập số lượng");
  EXPECT_EQ(tf.listener, &AutoItem::gI());
  // The record exists as soon as the dialogue opens; submitting only fills in its quantity.
  ASSERT_NE(AutoItem::itemToAuto, nullptr);
  HostCanvas::onTextInput("12");
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(AutoItem::itemToAuto->Quantity, 12);
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  // A quantity that does not parse keeps the one entered before.
  AutoItem::gI().addItemBuys(AutoItem::itemToAuto);
  // The dialogue was reopened on the same record, which still holds 12. A refused text must leave
  // that number alone, not set it to 0.
  tf.text = "12x";
  tf.submit();
  EXPECT_EQ(AutoItem::itemToAuto->Quantity, 12);
  EXPECT_NE(HostCanvas::currentDialog, nullptr);
}

TEST_F(AutoItemTest, CancelRestoresTheChatFieldAndOtherCaptionsDoNothing) {
  AutoItem::OpenAutoUse(*HostCharacter::me()->bag[2]);
  HostChatField& tf = HostChatField::instance();
  tf.cancel();
  EXPECT_EQ(tf.strChat, "Chat");
  EXPECT_EQ(tf.listener, HostGameScreen::instance);
  // The caption decides whether a submitted text belongs to this listener. "5" would be a valid
  // delay, so only the foreign caption keeps it from making a record.
  tf.strChat = "Thế giới";
  AutoItem::gI().onChatFromMe("5", "");
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
}

TEST_F(AutoItemTest, ASlotAbove127CannotBeMatched) {
  // Slot 130 really holds the item, and the dialogue does make a record for it. The record still
  // ends at its first step without a request, just as if the slot were empty.
  bag(kEnergy, 130);
  AutoItem::OpenAutoUse(*HostCharacter::me()->bag[130]);
  HostCanvas::onTextInput("1");
  HostCanvas::pressKey(HostKey::CODE_FIRE);
  ASSERT_EQ(AutoItem::listItemUses.size(), 1);
  toNextStep();
  host.frame();
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  EXPECT_TRUE(host.connection.sent.empty());
}

TEST_F(AutoItemTest, RecordsWaitWhileThereIsNoCharacter) {
  AutoItem::listItemUses.add(AutoItem(kEnergy, 2, 0, false));
  // The copy is made first because setMe takes ownership, and replacing the character with null
  // leaves nothing to copy. The copied bag shares its items with the old one.
  auto keep = std::make_unique<HostCharacter>(*HostCharacter::me());
  HostCharacter::setMe(nullptr);
  toNextStep();
  host.frame();
  // A missing character is not treated like an empty slot: the record is kept and served once a
  // character is back.
  EXPECT_EQ(AutoItem::listItemUses.size(), 1);
  HostCharacter::setMe(std::move(keep));
  host.frames(AutoItem::USE_STEP_FRAMES);
  EXPECT_EQ(usedSlots(), std::vector<int>{2});
}
