// PickMob: the settings of the host's mob hunter under their own names, the per-frame drive, and
// the return trip after death (back to the recorded map, zone and spot, then automatic play).
#pragma once

#include <cstdint>
#include <vector>

#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostTaskRunner.h"

class PickMob {
 public:
  static constexpr auto& IdSkillsBase = HostHunterSettings::kSkillsBase;        // skill template ids
  static constexpr auto& IdItemBlockBase = HostHunterSettings::kItemBlockBase;  // item template ids

  // The hunter's settings; the toolkit's menu changes them, the hunter reads them.
  static inline HostHunterSettings& settings = HostMobHunter::settings;
  static inline bool& tanSat = settings.tanSat;
  static inline bool& tsPlayer = settings.tsPlayer;
  static inline bool& neSieuQuai = settings.neSieuQuai;
  static inline bool& vuotDiaHinh = settings.vuotDiaHinh;
  static inline bool& telePem = settings.telePem;
  static inline bool& isGoBack = settings.isGoBack;
  static inline int& mapGoback = settings.mapGoback;
  static inline int& zoneGoback = settings.zoneGoback;
  static inline int& xGoback = settings.xGoback;  // map px
  static inline int& yGoback = settings.yGoback;
  static inline std::vector<int>& IdMobsTanSat = settings.idMobsTanSat;
  static inline std::vector<int>& TypeMobsTanSat = settings.typeMobsTanSat;
  static inline std::vector<int8_t>& IdSkillsTanSat = settings.idSkillsTanSat;
  static inline bool& IsAutoPickItems = settings.isAutoPickItems;
  static inline bool& IsPickItemsAll = settings.isPickItemsAll;
  static inline bool& IsPickItemsDis = settings.isPickItemsDis;
  static inline bool& IsLimitTimesPickItem = settings.isLimitTimesPickItem;
  static inline int& TimesAutoPickItemMax = settings.timesAutoPickItemMax;
  static inline std::vector<int16_t>& IdItemPicks = settings.idItemPicks;
  static inline std::vector<int16_t>& IdItemBlocks = settings.idItemBlocks;
  static inline std::vector<int8_t>& TypeItemPicks = settings.typeItemPicks;
  static inline std::vector<int8_t>& TypeItemBlock = settings.typeItemBlock;
  static inline int& HpBuff = settings.hpBuff;  // % of max HP
  static inline int& MpBuff = settings.mpBuff;  // % of max MP

  // Waits of the return trip, in ms.
  static constexpr int64_t GOBACK_START_WAIT = 5000, TREE_WAIT = 500, TREE_CONFIRM_WAIT = 1000;
  static constexpr int64_t PICK_MOVE_WAIT = 1000, PICK_WAIT = 1000, MAP_CHECK_WAIT = 200;
  static constexpr int64_t ZONE_RETRY_WAIT = 1000, PLACE_WAIT = 2000;
  static constexpr int ZONE_TRIES = 5;      // zone changes asked before the trip ends in the zone it is in
  static constexpr int HOME_MAP_BASE = 21;  // home map of race r: 21 + r

  static void Update();  // one step of the hunter; none while a captcha is shown
  // Starts the return trip as a task of its own; a trip already running is replaced.
  static void GoBack();

 private:
  static HostTaskRunner::Task GoBackTrip();
};
