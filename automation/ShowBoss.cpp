// ShowBoss: parsing of announcements, the bounded lists and the painted line.
#include "automation/ShowBoss.h"

#include <vector>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostTileMap.h"
#include "host/text/HostText.h"
#include "host/util/HostClock.h"

namespace {

// Turns chat announcements into records, files them in one of two toolkit lists trimmed to five,
// and paints a record as a line with its running age. Text passes through Make, whose null result
// stops a malformed line before HandleChatVip picks the list by its wording. A kill record's y
// position follows from its index, so a removal is followed by RelayKills. RemoveNotification
// takes lockObject itself and must be called without holding it.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int kLeadInLength = 5;  // UTF-16 code units of the announcement's lead-in
constexpr int kListBound = 5;

ShowBoss* asBoss(const HostBossEntryPtr& e) { return static_cast<ShowBoss*>(e.get()); }

}  // namespace

ShowBoss::ShowBoss(const std::string& text) {
  if (HostText::utf16Length(text) < kLeadInLength) return;
  std::string prefix = HostText::utf16Prefix(text, kLeadInLength);
  // The lead-in and both fixed phrases become bars: "BOSS A vừa xuất hiện tại B khu vực 5" turns
  // into "|A| B| 5", so part 0 is empty, part 1 the boss and part 2 the map. A later repeat of the
  // lead-in is replaced as well.
  std::string s = HostText::replaceAll(text, prefix, "|");
  s = HostText::replaceAll(s, " vừa xuất hiện tại", "|");
  s = HostText::replaceAll(s, " khu vực", "|");
  std::vector<std::string> parts = HostText::split(s, "|");
  if (parts.size() < 3) return;
  nameBoss = HostText::trim(parts[1]);
  mapName = HostText::trim(parts[2]);
  mapID = HostModTools::mapIdOf(mapName);
  time = HostClock::localTicks();
  valid_ = true;
}

std::shared_ptr<ShowBoss> ShowBoss::Make(const std::string& text) {
  auto boss = std::make_shared<ShowBoss>(text);
  if (!boss->IsValid()) return nullptr;
  return boss;
}

void ShowBoss::RelayKills(int from) {
  auto& list = HostModTools::killedBossList;
  // Index 2 gives 2 * 10 + 65 = 85; entries before from keep their places.
  for (int i = from; i < list.size(); ++i) asBoss(list[i])->yPos = i * VERTICAL_SPACING + KILL_LIST_TOP;
}

void ShowBoss::HandleChatVip(const std::string& chatVip) { HandleChatVip(chatVip, Make(chatVip)); }

void ShowBoss::HandleChatVip(const std::string& chatVip, std::shared_ptr<ShowBoss> boss) {
  if (!boss) return;
  std::string t = HostText::toLower(HostText::trim(chatVip));
  if (HostModTools::isBossAppearance(t)) {
    std::lock_guard lock(lockObject);
    auto& list = HostModTools::activeBossList;
    list.add(boss);
    // The append comes first, so a sixth record pushes out the oldest at index 0.
    if (list.size() > kListBound) list.remove(0);
    return;
  }
  if (HostText::contains(t, "tiêu diệt")) {
    std::lock_guard lock(lockObject);
    auto& list = HostModTools::killedBossList;
    // Room is made before the append, so the list size is the new record's index: with four left,
    // yPos is 4 * 10 + 65 = 105.
    if (list.size() >= kListBound) {
      list.remove(0);
      RelayKills(0);
    }
    boss->yPos = list.size() * VERTICAL_SPACING + KILL_LIST_TOP;
    list.add(boss);
  }
}

void ShowBoss::RemoveNotification(const HostBossEntryPtr& notification) {
  std::lock_guard lock(lockObject);
  if (asBoss(notification)->playerKill.empty()) {
    HostModTools::activeBossList.removeElement(notification);
    return;
  }
  auto& list = HostModTools::killedBossList;
  int index = list.indexOf(notification);
  if (index < 0) return;
  list.remove(index);
  RelayKills(index);
}

void ShowBoss::UpdateNotifications() {
  auto& kills = HostModTools::killedBossList;
  for (int i = kills.size() - 1; i >= 0; --i) {
    // Walking down keeps the indices still to visit valid after a removal, and the size is read
    // again because the list may have shrunk.
    if (i >= kills.size() || !asBoss(kills[i])->isDone) continue;
    // Hold the record: the list's copy goes away inside RemoveNotification.
    HostBossEntryPtr entry = kills[i];
    RemoveNotification(entry);
    RelayKills(i);
  }
  auto& active = HostModTools::activeBossList;
  for (int i = active.size() - 1; i >= 0; --i) {
    if (i >= active.size() || !asBoss(active[i])->isDone) continue;
    HostBossEntryPtr entry = active[i];
    RemoveNotification(entry);
  }
  if (kills.size() > kListBound) {
    std::lock_guard lock(lockObject);
    kills.remove(0);
    RelayKills(0);
  }
}

std::string ShowBoss::TimeText(int64_t elapsedTicks) {
  if (elapsedTicks < kTicksPerMinute) return std::to_string(elapsedTicks / kTicksPerSecond) + "s";
  // Whole seconds are taken before the remainder: 754,000,000 ticks are 75 s, giving "1m 15s".
  return std::to_string(elapsedTicks / kTicksPerMinute) + "m " + std::to_string(elapsedTicks / kTicksPerSecond % 60) +
         "s";
}

void ShowBoss::PaintBoss(HostGraphics& g, int x, int y) {
  int64_t elapsed = HostClock::localTicks() - time;
  // The current map's folded name is shared by every line and changes only with the map.
  static std::string currentMap, currentMapFolded;
  if (currentMap != HostTileMap::mapName) {
    currentMap = HostTileMap::mapName;
    currentMapFolded = HostText::toLower(HostText::trim(currentMap));
  }
  if (mapNameFolded_.empty() || foldedFrom_ != mapName) {
    foldedFrom_ = mapName;
    mapNameFolded_ = HostText::toLower(HostText::trim(mapName));
  }
  bool red = currentMapFolded == mapNameFolded_;
  const HostFont& font = red ? HostFont::red : HostFont::orange;
  if (red) y += 2;
  int64_t seconds = elapsed / kTicksPerSecond;
  // The font counts as well as the second, because stringLength is measured in the font that draws
  // the line.
  if (seconds != lineSeconds_ || red != lineRed_ || line_.empty()) {
    // Built in place: once the buffer has room for the longest time text, a new second allocates nothing.
    line_.reserve(nameBoss.size() + mapName.size() + 32);
    line_.assign(nameBoss).append(" - ").append(mapName).append(" - ").append(TimeText(elapsed));
    lineSeconds_ = seconds;
    lineRed_ = red;
    stringLength = font.widthOf(line_);
  }
  // With x = 955 and a width of 100 the box starts at 852 and is 102 px wide, so its right edge is
  // 954.
  g.fillRect(x - stringLength - 3, y + 3, stringLength + 2, 10, 0x000000, 0.2f);
  font.drawStringBorder(g, line_, x, y, 1, HostFont::grey);
}
