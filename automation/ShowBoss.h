// ShowBoss: a boss announcement from the VIP chat, the appearance and kill lists, and one painted line.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/toolkit/HostModTools.h"

class ShowBoss : public HostBossEntry {
 public:
  static constexpr int VERTICAL_SPACING = 10;  // px between kill-list lines
  static constexpr int SHOW_TIME = 20000;      // ms a record stays finished-free; read by nothing yet
  static constexpr int KILL_LIST_TOP = 65;     // px of the first kill-list line
  // Guards appends and removals on the toolkit's appearance and kill lists.
  static inline std::mutex lockObject;

  // Parses an announcement; IsValid() is false for a text too short or without three parts.
  explicit ShowBoss(const std::string& text);
  // The record of an announcement, or nullptr for a malformed one.
  static std::shared_ptr<ShowBoss> Make(const std::string& text);
  bool IsValid() const { return valid_; }

  // Files one VIP chat line in the appearance or the kill list.
  static void HandleChatVip(const std::string& chatVip);
  // The same with the line's record already built from it (nullptr: malformed, nothing is filed).
  static void HandleChatVip(const std::string& chatVip, std::shared_ptr<ShowBoss> boss);
  // Drops finished records of both lists and keeps the kill list within its bound.
  static void UpdateNotifications();

  // Paints the line right-aligned at x and sets stringLength.
  void PaintBoss(HostGraphics& g, int x, int y) override;
  // The elapsed-time text of a difference of local ticks: "59s", "1m 0s", "75m 0s".
  static std::string TimeText(int64_t elapsedTicks);

  std::string nameBoss;
  std::string mapName;
  int64_t time = 0;  // local date-time of arrival, ticks of 100 ns
  int yPos = 0;      // px of a kill record's line
  bool isDone = false;
  std::string playerKill;  // the killer of a kill record; empty for an appearance

 private:
  static void RemoveNotification(const HostBossEntryPtr& notification);
  static void RelayKills(int from);

  bool valid_ = false;
  // The painted line is rebuilt only when its seconds or its font change.
  std::string line_;
  int64_t lineSeconds_ = -1;
  bool lineRed_ = false;
  std::string foldedFrom_, mapNameFolded_;  // mapName as last folded for the comparison
};
