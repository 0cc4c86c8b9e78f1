// Boss announcements: parsing, the bounded lists, pruning, the painted line and the toolkit's list.
#include <gtest/gtest.h>

#include <string>

#include "automation/ShowBoss.h"
#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/game/HostTileMap.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostModTools.h"
#include "tests/automation/AutomationTestHost.h"

namespace {

constexpr int kPx = 6;  // TestFontMetrics advance per UTF-16 code unit

// The parser cuts a line at its separators, so the text between "[TB] " and " vừa xuất hiện tại "
// becomes nameBoss and the text up to " khu vực " becomes mapName.
std::string appearance(const std::string& boss, const std::string& map) {
  return "[TB] " + boss + " vừa xuất hiện tại " + map + " khu vực 3";
}
// A kill line lacks the separator before the map, so everything up to " khu vực " lands in
// nameBoss and the zone number in mapName. That is why the list tests compare kill names with
// startsWith.
std::string kill(const std::string& boss) {
  return "[TB] " + boss + " đã bị Lãng Du tiêu diệt tại Bến Cảng Gió khu vực 1";
}

// The cast is unchecked: the list holds base-type pointers, so the entry must have been made as a
// ShowBoss and i must be a valid index.
ShowBoss& at(HostVector<HostBossEntryPtr>& list, int i) { return static_cast<ShowBoss&>(*list[i]); }

}  // namespace

TEST(ShowBossParse, AnnouncementForms) {
  enum Filed { None, Appearance, Kill };
  // The text "ẤẤẤẤ" is 4 UTF-16 units but 12 bytes in UTF-8, so a length check made in bytes would
  // not see it as short. The fields boss and map are compared only for valid lines, and filed
  // names the list that must grow.
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    std::string boss, map;
    Filed filed;
  } cases[] = {
      {"happy form", appearance("Boss Sói Đầu Đàn", "Đồi Cỏ Xanh"), true, "Boss Sói Đầu Đàn", "Đồi Cỏ Xanh",
       Appearance},
      {"repeated lead-in ends the name", "[TB] Boss Sói Đầu[TB] Đàn vừa xuất hiện tại Bến Cảng Gió khu vực 2", true,
       "Boss Sói Đầu", "Đàn", Appearance},
      {"too short in UTF-16 units", "ẤẤẤẤ", false, "", "", None},
      {"five units, one part", "ẤẤẤẤẤ", false, "", "", None},
      {"too few parts", "[TB] Boss Vua Cua Đá xuất hiện ở Bến Cảng Gió", false, "", "", None},
      // The separators are case-sensitive, the classification is not.
      {"upper-case words", "[TB] BOSS VUA CUA ĐÁ VỪA XUẤT HIỆN TẠI BẾN CẢNG GIÓ khu vực 1", true,
       "BOSS VUA CUA ĐÁ VỪA XUẤT HIỆN TẠI BẾN CẢNG GIÓ", "1", Appearance},
      {"kill line", kill("Boss Vua Cua Đá"), true, "Boss Vua Cua Đá đã bị Lãng Du tiêu diệt tại Bến Cảng Gió", "1",
       Kill},
      {"kill line with the appearance words",
       "[TB] Boss Vua Cua Đá vừa xuất hiện tại Bến Cảng Gió khu vực 1 rồi bị tiêu diệt", true, "Boss Vua Cua Đá",
       "Bến Cảng Gió", Appearance},
      {"kill line too few parts", "[TB] Boss Vua Cua Đá đã bị tiêu diệt", false, "", "", None},
      {"chat that is no announcement", "[TB] chào mọi người ở khu vực 2 nhé", true, "chào mọi người ở", "2 nhé", None},
  };
  // Both lists are emptied before a case, so a size of 1 can only come from its own line.
  for (const auto& c : cases) {
    HostModTools::activeBossList.clear();
    HostModTools::killedBossList.clear();
    ShowBoss b(c.text);
    EXPECT_EQ(b.IsValid(), c.valid) << c.what;
    EXPECT_EQ(ShowBoss::Make(c.text) != nullptr, c.valid) << c.what;
    if (c.valid) {
      EXPECT_EQ(b.nameBoss, c.boss) << c.what;
      EXPECT_EQ(b.mapName, c.map) << c.what;
    }
    // Filing is a separate decision from validity: the last case parses into two parts and is
    // valid, yet it must leave both lists empty.
    ShowBoss::HandleChatVip(c.text);
    EXPECT_EQ(HostModTools::activeBossList.size(), c.filed == Appearance ? 1 : 0) << c.what;
    EXPECT_EQ(HostModTools::killedBossList.size(), c.filed == Kill ? 1 : 0) << c.what;
  }
}

TEST(ShowBossParse, MapIdFromTheHostTableIgnoringCaseAndBlanks) {
  // The index in this table is the map id. Entries 1 and 2 both match "ĐỒI CỎ XANH" once case and
  // outer blanks are ignored, so a search stopping at the first match would give 1 instead of 2. A
  // name that is not in the table gives -1.
  HostModTools::mapNames = {"Bến Cảng Gió", " đồi cỏ xanh ", "Đồi Cỏ Xanh"};
  EXPECT_EQ(ShowBoss(appearance("Boss A", "ĐỒI CỎ XANH")).mapID, 2);  // the last equal entry
  EXPECT_EQ(ShowBoss(appearance("Boss A", "Vịnh San Hô")).mapID, -1);
}

TEST(ShowBossLists, SixAppearancesKeepTheFiveNewestInBothLists) {
  AutomationTestHost host;
  for (int i = 1; i <= 6; ++i) HostModTools::onVipChat(appearance("Boss " + std::to_string(i), "Bến Cảng Gió"));
  for (auto* list : {&HostModTools::activeBossList, &HostModTools::bossList}) {
    ASSERT_EQ(list->size(), 5);
    // The sixth line pushes out "Boss 1", so index 0 holds "Boss 2" and index 4 holds "Boss 6".
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(*list, i).nameBoss, "Boss " + std::to_string(i + 2));
  }
}

TEST(ShowBossLists, EachLineIsParsedOnceAndTheShownAndActiveListsShareTheRecord) {
  AutomationTestHost host;
  int made = 0;
  // The wrapper counts calls and passes them on to the saved hook. It captures made and make by
  // reference, so the hook has to be put back before this test returns, and that happens ahead of
  // the ASSERT lines, which can leave early.
  auto make = HostHooks::table().makeBossEntry;
  HostHooks::table().makeBossEntry = [&](const std::string& line) {
    ++made;
    return make(line);
  };
  HostModTools::onVipChat(appearance("Boss A", "Làng Gió"));
  HostModTools::onVipChat(kill("Boss B"));
  HostHooks::table().makeBossEntry = make;
  EXPECT_EQ(made, 2);
  ASSERT_EQ(HostModTools::bossList.size(), 1);
  ASSERT_EQ(HostModTools::activeBossList.size(), 1);
  // This compares the pointers, not the contents: a change made to the record through one list is
  // seen through the other.
  EXPECT_EQ(HostModTools::bossList[0], HostModTools::activeBossList[0]);
  ASSERT_EQ(HostModTools::killedBossList.size(), 1);
  EXPECT_TRUE(HostText::startsWith(at(HostModTools::killedBossList, 0).nameBoss, "Boss B"));
}

TEST(ShowBossLists, MalformedAppearanceFilesNothingAnywhere) {
  AutomationTestHost host;
  // This line has the words "xuất hiện" but not the full separator, so it cannot be split into a
  // name and a map.
  HostModTools::onVipChat("Boss xuất hiện");
  HostModTools::onVipChat("!Boss");
  EXPECT_EQ(HostModTools::bossList.size(), 0);
  EXPECT_EQ(HostModTools::activeBossList.size(), 0);
}

TEST(ShowBossLists, KillLinesAreBoundedAndReLaid) {
  for (int i = 1; i <= 6; ++i) ShowBoss::HandleChatVip(kill("Boss " + std::to_string(i)));
  auto& kills = HostModTools::killedBossList;
  ASSERT_EQ(kills.size(), 5);
  // Rows start at 65 and are 10 apart. After "Boss 1" is dropped the rest move up, so "Boss 2"
  // stands at 65 and "Boss 6" at 105.
  const int expected[] = {65, 75, 85, 95, 105};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at(kills, i).yPos, expected[i]) << i;
    EXPECT_TRUE(HostText::startsWith(at(kills, i).nameBoss, "Boss " + std::to_string(i + 2))) << i;
  }
}

TEST(ShowBossLists, FinishedRecordsArePrunedAndTheKillListReLaid) {
  for (int i = 1; i <= 4; ++i) ShowBoss::HandleChatVip(kill("Boss " + std::to_string(i)));
  ShowBoss::HandleChatVip(appearance("Boss X", "Bến Cảng Gió"));
  ShowBoss::HandleChatVip(appearance("Boss Y", "Bến Cảng Gió"));
  auto& kills = HostModTools::killedBossList;
  at(kills, 1).isDone = true;
  at(kills, 1).playerKill = "Lãng Du";
  // A kill record without its killer's name cannot be taken from the kill list.
  at(kills, 3).isDone = true;
  at(HostModTools::activeBossList, 0).isDone = true;
  // Of the four kills, index 1 goes because it is done and has a killer, while index 3 is done but
  // stays, which leaves three. "Boss 3" moves into index 1 and must be laid at 75. In the active
  // list isDone alone is enough, so "Boss X" goes.
  ShowBoss::UpdateNotifications();
  ASSERT_EQ(kills.size(), 3);
  EXPECT_TRUE(HostText::startsWith(at(kills, 1).nameBoss, "Boss 3"));
  for (int i = 0; i < kills.size(); ++i) EXPECT_EQ(at(kills, i).yPos, 65 + 10 * i);
  ASSERT_EQ(HostModTools::activeBossList.size(), 1);
  EXPECT_EQ(at(HostModTools::activeBossList, 0).nameBoss, "Boss Y");
}

TEST(ShowBossLists, PruningBoundsAKillListThatGrewPastSix) {
  auto& kills = HostModTools::killedBossList;
  for (int i = 0; i < 6; ++i) {
    auto b = ShowBoss::Make(kill("Boss " + std::to_string(i)));
    // Adding straight to the list bypasses the bound in HandleChatVip, and the zeroed yPos ensures
    // that the rows checked below were set by UpdateNotifications.
    b->yPos = 0;
    kills.add(b);
  }
  ShowBoss::UpdateNotifications();
  ASSERT_EQ(kills.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(kills, i).yPos, 65 + 10 * i);
}

TEST(ShowBossPaint, TimeTextAtTheMinuteBoundaries) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {{0, "0s"}, {59'900, "59s"}, {60'000, "1m 0s"}, {61'999, "1m 1s"}, {75 * 60'000, "75m 0s"}};
  // TimeText takes ticks of 100 ns, 10,000 to the millisecond. Part seconds are cut, not rounded,
  // so 61,999 ms gives "1m 1s", and minutes run on past 60 without turning into hours.
  for (const auto& c : cases) EXPECT_EQ(ShowBoss::TimeText(c.ms * 10'000), c.text) << c.ms;
}

TEST(ShowBossPaint, LinesThroughTheFrameLoopFollowTheClock) {
  AutomationTestHost host;
  // The character stands on another map than the announced one, so the line keeps its orange font
  // and its unshifted row at 52.
  HostTileMap::mapName = "Vịnh San Hô";
  HostModTools::onVipChat(appearance("Boss A", "Bến Cảng Gió"));
  struct Step {
    int64_t advanceTo;  // ms after the announcement
    const char* text;
  } steps[] = {{59'900, "Boss A - Bến Cảng Gió - 59s"},
               {60'000, "Boss A - Bến Cảng Gió - 1m 0s"},
               {75 * 60'000, "Boss A - Bến Cảng Gió - 75m 0s"}};
  int64_t start = HostClock::nowMillis();
  for (const auto& s : steps) {
    // The times are absolute offsets from start, so the steps do not add up: the last one is 75
    // minutes after the announcement, not 75 minutes after the step before.
    host.clock.set(start + s.advanceTo);
    host.frame();
    const DrawCall* line = host.backend.findText(s.text);
    ASSERT_NE(line, nullptr) << s.text;
    // This is the right end of the text, which runs left from 635.
    EXPECT_EQ(line->x, 640 - 5);
    EXPECT_EQ(line->y, 52);
    EXPECT_EQ(line->align, 1);
    EXPECT_EQ(line->font, FontRole::orange);
    EXPECT_EQ(line->border, FontRole::grey);
  }
}

TEST(ShowBossPaint, RedAndTwoPixelsLowerOnTheAnnouncedMap) {
  AutomationTestHost host;
  HostModTools::onVipChat(appearance("Boss A", "Vịnh San Hô"));
  HostModTools::onVipChat(appearance("Boss B", "Bến Cảng Gió"));
  // Different case and outer blanks must still count as the announced map.
  HostTileMap::mapName = "  bến cảng GIÓ ";
  host.frame();
  const DrawCall* other = host.backend.findText("Boss A - Vịnh San Hô - 0s");
  const DrawCall* here = host.backend.findText("Boss B - Bến Cảng Gió - 0s");
  ASSERT_NE(other, nullptr);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(other->font, FontRole::orange);
  EXPECT_EQ(other->y, 52);
  EXPECT_EQ(here->font, FontRole::red);
  // The second row is at 52 + 10 = 62, and the match with the current map adds 2.
  EXPECT_EQ(here->y, 62 + 2);
  int len = HostText::utf16Length("Boss B - Bến Cảng Gió - 0s") * kPx;
  EXPECT_EQ(HostModTools::bossList[1]->stringLength, len);
  bool shade = false;
  // The text has 26 units, so len is 26 * 6 = 156. The shade behind it then starts at 635 - 156 -
  // 3 = 476 and is 158 wide.
  for (const auto& c : host.backend.calls)
    shade |= c.kind == DrawCall::Fill && c.x == 635 - len - 3 && c.y == 67 && c.w == len + 2 && c.h == 10 &&
             c.rgb == 0 && c.alpha == 0.2f;
  EXPECT_TRUE(shade);
}

TEST(ShowBossPaint, FrameSizedFromTheWidestLineAndHiddenWithTheOption) {
  AutomationTestHost host;
  HostModTools::onVipChat(appearance("Boss A", "Làng"));
  HostModTools::onVipChat(appearance("Boss Dài Hơn Nhiều", "Làng"));
  host.frame();
  // The longer line is the second one, so a frame sized from the first line would fail the width
  // check below.
  int widest = HostModTools::bossList[1]->stringLength;
  ASSERT_GT(widest, HostModTools::bossList[0]->stringLength);
  bool top = false;
  for (const auto& c : host.backend.calls)
    top |= c.kind == DrawCall::Fill && c.h == 1 && c.w == widest + 7 && c.y == 53;
  EXPECT_TRUE(top);

  HostModTools::showBossNotifications = false;
  host.frame();
  // A null result also relies on findText seeing just the latest frame's calls, since the line was
  // painted in the frame before.
  EXPECT_EQ(host.backend.findText("Boss A - Làng - 0s"), nullptr);
}

TEST(ShowBossTap, ATapOnALineStartsAJourneyToItsMap) {
  AutomationTestHost host;
  HostModTools::mapNames = {"Bến Cảng Gió", "Vịnh San Hô", "Đồi Cỏ Xanh"};
  HostModTools::onVipChat(appearance("Boss A", "Bến Cảng Gió"));
  HostModTools::onVipChat(appearance("Boss B", "Đồi Cỏ Xanh"));
  host.frame();
  // The tap positions depend on the painted width, so a frame comes first. With 25 units len is
  // 150 and the line starts at x 485: the tap at 483 misses and the one at 486 hits. The expected
  // destination 2 is the index of "Đồi Cỏ Xanh" in mapNames.
  int len = HostModTools::bossList[1]->stringLength;
  // Just outside the second line (left of it), then inside it.
  host.tap(640 - 5 - len - 2, 66);
  EXPECT_FALSE(HostMapTravel::flags.isXmapRunning);
  host.tap(640 - 5 - len + 1, 66);
  EXPECT_TRUE(HostMapTravel::flags.isXmapRunning);
  EXPECT_EQ(HostMapTravel::destination, 2);
}

TEST(ShowBossTap, NoTapWhileTheOptionIsOff) {
  AutomationTestHost host;
  HostModTools::mapNames = {"Bến Cảng Gió"};
  HostModTools::onVipChat(appearance("Boss A", "Bến Cảng Gió"));
  // The line is painted while the option is still on. It spans x 479 to 635, so the tap at 630
  // would otherwise hit it.
  host.frame();
  HostModTools::showBossNotifications = false;
  host.tap(630, 58);
  EXPECT_FALSE(HostMapTravel::flags.isXmapRunning);
}
