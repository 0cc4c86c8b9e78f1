// The auto-use list and the auto-buy record last between runs, per account and by item template: a
// bag sorted in between finds the item in its new slot; an item no longer held is not restored.
#include <gtest/gtest.h>

#include <memory>

#include "automation/AutoItem.h"
#include "automation/AutoItemSettings.h"
#include "host/HostHooks.h"
#include "host/game/HostItem.h"
#include "host/platform/HostRecordStore.h"
#include "host/platform/HostSettingsStore.h"
#include "tests/automation/AutomationTestHost.h"

namespace {

constexpr int kBean = 13, kPotion = 14, kScroll = 15;

class AutoItemSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostItemTemplates::add({kBean, "Đậu thần", 0, "", 6});
    HostItemTemplates::add({kPotion, "Bình máu", 0, "", 6});
    HostItemTemplates::add({kScroll, "Cuộn giấy", 0, "", 6});
    HostSettingsStore::useAccount("an");
  }
  static void bag(int templateId, int index) {
    auto& b = HostCharacter::me()->bag;
    if (b.size() <= static_cast<size_t>(index)) b.resize(static_cast<size_t>(index) + 1);
    auto item = std::make_shared<HostItem>();
    item->template_ = HostItemTemplates::get(templateId);
    item->bagIndex = index;
    b[static_cast<size_t>(index)] = item;
  }
  void enter(HostItem& item, const char* text, bool buy) {
    if (buy)
      HostHooks::table().autoBuyItem(item);
    else
      HostHooks::table().autoUseItem(item);
    HostCanvas::onTextInput(text);
    host.key(HostKey::CODE_FIRE);
  }
  // The next run: the layer's lists empty, the store reads the folder again.
  static void nextRun() {
    AutoItem::listItemUses.clear();
    AutoItem::itemToAuto.reset();
    HostSettingsStore::reset();
    HostRecordStore::useDirectory(HostRecordStore::directory());
    AutoItemSettings::install();
  }
  AutomationTestHost host;
};

TEST_F(AutoItemSettingsTest, ListsComeBackByTemplateAfterTheBagWasSorted) {
  bag(kBean, 2);
  bag(kPotion, 5);
  bag(kScroll, 6);
  enter(*HostCharacter::me()->bag[5], "30", false);
  enter(*HostCharacter::me()->bag[2], "7", false);
  enter(*HostCharacter::me()->bag[6], "12", false);
  enter(*HostCharacter::me()->bag[2], "99", true);
  ASSERT_EQ(AutoItem::listItemUses.size(), 3);
  host.frame();  // saved at the frame's end

  nextRun();
  HostCharacter::me()->bag.clear();
  bag(kPotion, 0);
  bag(kBean, 9);  // sorted: the potion first; the scroll was sold
  HostSettingsStore::useAccount("an");
  ASSERT_EQ(AutoItem::listItemUses.size(), 2);
  EXPECT_EQ(AutoItem::listItemUses[0].ID, kPotion);
  EXPECT_EQ(AutoItem::listItemUses[0].indexUI, 0);
  EXPECT_EQ(AutoItem::listItemUses[0].timeDelay, 30);
  EXPECT_EQ(AutoItem::listItemUses[1].ID, kBean);
  EXPECT_EQ(AutoItem::listItemUses[1].indexUI, 9);
  EXPECT_EQ(AutoItem::listItemUses[1].timeDelay, 7);
  ASSERT_TRUE(AutoItem::itemToAuto);
  EXPECT_EQ(AutoItem::itemToAuto->ID, kBean);
  EXPECT_EQ(AutoItem::itemToAuto->Quantity, 99);

  // Another account has its own lists.
  HostSettingsStore::useAccount("binh");
  EXPECT_TRUE(AutoItem::listItemUses.empty());
  EXPECT_FALSE(AutoItem::itemToAuto);
}

TEST_F(AutoItemSettingsTest, ARecordEndedForAMissingItemIsDroppedFromTheSavedList) {
  bag(kBean, 2);
  enter(*HostCharacter::me()->bag[2], "1", false);
  host.frame();
  HostCharacter::me()->bag[2].reset();
  // Its one-second interval passes, the next use step finds the slot empty and ends the record.
  for (int i = 0; i < 400 && !AutoItem::listItemUses.empty(); ++i) host.frame();
  ASSERT_TRUE(AutoItem::listItemUses.empty());

  nextRun();
  bag(kBean, 2);
  HostSettingsStore::useAccount("an");
  EXPECT_TRUE(AutoItem::listItemUses.empty());
}

TEST_F(AutoItemSettingsTest, MismatchedSavedListsRestoreNothing) {
  HostRecordStore::put(HostSettingsStore::recordKey("autoitem", true),
                       R"({"version":1,"values":{"useTemplates":[13,14],"useDelays":[5]}})");
  bag(kBean, 2);
  nextRun();
  HostSettingsStore::useAccount("an");
  EXPECT_TRUE(AutoItem::listItemUses.empty());
}

}  // namespace
