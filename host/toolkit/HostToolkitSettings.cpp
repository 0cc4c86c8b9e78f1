// The toolkit's saved settings: which field goes under which key.
#include "host/toolkit/HostToolkitSettings.h"

#include <array>
#include <climits>
#include <cstdint>

#include "host/platform/HostSettingsStore.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"

namespace {

// Connects the live settings of the hunter, the map travel and the toolkit with two groups of the
// settings store. install registers the callbacks; the load functions write straight into the
// static fields the features use, and the save functions read them back. A field is kept only if
// its load and save use the same group and key, so a new hunter field needs a line in loadHunter,
// saveHunter and resetHunter.
constexpr const char* kMenuGroup = "toolkit";
constexpr const char* kHunterGroup = "hunter";

// The menu's switches (the go-back one is the hunter's, per account) by key, so load and save walk one list.
struct Switch {
  // The name the value is stored under; after a rename, a value saved under the old key is no
  // longer read.
  const char* key;
  bool* field;
};

// The pointers lead to static objects, so they stay valid after the array is returned by value.
// The size must match the entries: a spare element would hold null pointers, which loadMenu and
// saveMenu would dereference.
std::array<Switch, 13> switches() {
  HostHunterSettings& h = HostMobHunter::settings;
  HostTravelFlags& f = HostMapTravel::flags;
  return {{{"tanSat", &h.tanSat},
           {"tsPlayer", &h.tsPlayer},
           {"neSieuQuai", &h.neSieuQuai},
           {"vuotDiaHinh", &h.vuotDiaHinh},
           {"telePem", &h.telePem},
           {"autoPickItems", &h.isAutoPickItems},
           {"pickItemsAll", &h.isPickItemsAll},
           {"pickItemsDis", &h.isPickItemsDis},
           {"limitTimesPickItem", &h.isLimitTimesPickItem},
           {"useCapsuleVip", &f.isUseCapsuleVip},
           {"useCapsuleNormal", &f.isUseCapsuleNormal},
           {"bossNotifications", &HostModTools::showBossNotifications},
           {"jumpButtons", &HostModTools::showJumpButtons}}};
}

}  // namespace

void HostToolkitSettings::install() {
  HostSettingsStore::add({kMenuGroup, false, &loadMenu, &saveMenu, nullptr});
  // The flag is true here because this group is kept per account; only this group has a reset
  // function.
  HostSettingsStore::add({kHunterGroup, true, &loadHunter, &saveHunter, &resetHunter});
}

void HostToolkitSettings::uninstall() {
  HostSettingsStore::remove(kMenuGroup);
  HostSettingsStore::remove(kHunterGroup);
}

void HostToolkitSettings::loadMenu(const HostSettingsRecord& s) {
  // The entry is const but the field it points to is not, so the read lands in the live setting.
  for (const Switch& sw : switches()) s.read(sw.key, *sw.field);
  HostHunterSettings& h = HostMobHunter::settings;
  // The menu steps the thresholds by 10 up to 90.
  s.read("hpBuff", h.hpBuff, 0, 90);
  s.read("mpBuff", h.mpBuff, 0, 90);
  s.read("timesAutoPickItemMax", h.timesAutoPickItemMax, 1, 10000);
}

void HostToolkitSettings::saveMenu(HostSettingsRecord& s) {
  for (const Switch& sw : switches()) s.set(sw.key, *sw.field);
  const HostHunterSettings& h = HostMobHunter::settings;
  s.set("hpBuff", h.hpBuff);
  s.set("mpBuff", h.mpBuff);
  s.set("timesAutoPickItemMax", h.timesAutoPickItemMax);
}

void HostToolkitSettings::loadHunter(const HostSettingsRecord& s) {
  HostHunterSettings& h = HostMobHunter::settings;
  s.read("goBack", h.isGoBack);
  // The four values goBackCommand records: map, zone and the position in map px.
  s.read("mapGoback", h.mapGoback, 0, SHRT_MAX);
  s.read("zoneGoback", h.zoneGoback, 0, SHRT_MAX);
  s.read("xGoback", h.xGoback, 0, INT_MAX);
  s.read("yGoback", h.yGoback, 0, INT_MAX);
  s.read("idMobsTanSat", h.idMobsTanSat, INT_MIN, INT_MAX);
  s.read("typeMobsTanSat", h.typeMobsTanSat, INT_MIN, INT_MAX);
  // The bounds of the narrower lists are those of their element type, so a number within them fits
  // the element without being cut.
  s.read("idSkillsTanSat", h.idSkillsTanSat, INT8_MIN, INT8_MAX);
  s.read("idItemPicks", h.idItemPicks, INT16_MIN, INT16_MAX);
  s.read("idItemBlocks", h.idItemBlocks, INT16_MIN, INT16_MAX);
  s.read("typeItemPicks", h.typeItemPicks, INT8_MIN, INT8_MAX);
  s.read("typeItemBlock", h.typeItemBlock, INT8_MIN, INT8_MAX);
}

void HostToolkitSettings::saveHunter(HostSettingsRecord& s) {
  const HostHunterSettings& h = HostMobHunter::settings;
  // These keys must stay the same as those in loadHunter.
  s.set("goBack", h.isGoBack);
  s.set("mapGoback", h.mapGoback);
  s.set("zoneGoback", h.zoneGoback);
  s.set("xGoback", h.xGoback);
  s.set("yGoback", h.yGoback);
  s.set("idMobsTanSat", h.idMobsTanSat);
  s.set("typeMobsTanSat", h.typeMobsTanSat);
  s.set("idSkillsTanSat", h.idSkillsTanSat);
  s.set("idItemPicks", h.idItemPicks);
  s.set("idItemBlocks", h.idItemBlocks);
  s.set("typeItemPicks", h.typeItemPicks);
  s.set("typeItemBlock", h.typeItemBlock);
}

void HostToolkitSettings::resetHunter() {
  HostHunterSettings& h = HostMobHunter::settings;
  // A fresh object supplies the defaults, for example skills 0, 2, 17, 4 and 13. Fields are copied
  // one by one because the same struct also holds the menu's switches and bean thresholds, which
  // belong to the other group and would be lost if the whole struct were assigned.
  const HostHunterSettings defaults;
  h.isGoBack = defaults.isGoBack;
  h.mapGoback = defaults.mapGoback, h.zoneGoback = defaults.zoneGoback;
  h.xGoback = defaults.xGoback, h.yGoback = defaults.yGoback;
  h.idMobsTanSat = defaults.idMobsTanSat;
  h.typeMobsTanSat = defaults.typeMobsTanSat;
  h.idSkillsTanSat = defaults.idSkillsTanSat;
  h.idItemPicks = defaults.idItemPicks;
  h.idItemBlocks = defaults.idItemBlocks;
  h.typeItemPicks = defaults.typeItemPicks;
  h.typeItemBlock = defaults.typeItemBlock;
}
