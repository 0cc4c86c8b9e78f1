// The settings store: groups of settings as versioned records of the record store.
#include "host/platform/HostSettingsStore.h"

#include <map>
#include <vector>

#include "host/platform/HostRecordStore.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostLog.h"

namespace {

struct State {
  std::vector<HostSettingsStore::Group> groups;
  std::string account;
  // Per record key: the record as read (keys of newer builds ride along) and its text as last read
  // or written, so that a save writes only what differs.
  std::map<std::string, HostSettingsRecord, std::less<>> base;
  std::map<std::string, std::string, std::less<>> written;
  bool damageReported = false;  // the on-screen line was shown
  bool fileDamageLogged = false;
};

State& state() {
  static State s;
  return s;
}

void reportDamage(const std::string& why) {
  State& s = state();
  HostLog::error("saved settings: " + why + "; the defaults are used");
  if (s.damageReported) return;
  s.damageReported = true;
  HostInfo::addTopInfo(HostSettingsStore::kDamagedText);
}

bool active(const HostSettingsStore::Group& g) { return !g.perAccount || !state().account.empty(); }

void load(HostSettingsStore::Group& g) {
  State& s = state();
  // The record file as a whole may have been set aside when it was first read.
  if (std::string damage = HostRecordStore::damage(); !damage.empty() && !s.fileDamageLogged) {
    s.fileDamageLogged = true;
    reportDamage("the record file is damaged (" + damage + ")");
  }
  std::string key = HostSettingsStore::recordKey(g.name, g.perAccount);
  s.base.erase(key);
  s.written.erase(key);
  std::optional<std::string> text = HostRecordStore::get(key);
  if (!text) return;
  int version = 0;
  std::string why;
  std::optional<HostSettingsRecord> record = HostSettingsRecord::fromJson(*text, version, why);
  if (!record) {
    HostRecordStore::put(key + ".damaged", *text);
    HostRecordStore::remove(key);
    reportDamage("the record " + key + " is damaged (" + why + "), kept as " + key + ".damaged");
    return;
  }
  if (version > HostSettingsStore::kVersion)
    HostLog::info("saved settings " + key + " come from a newer build; what this one knows is read");
  if (g.load) g.load(*record);
  s.written[key] = *text;
  s.base[key] = std::move(*record);
}

void save(const HostSettingsStore::Group& g) {
  State& s = state();
  if (!g.save) return;
  std::string key = HostSettingsStore::recordKey(g.name, g.perAccount);
  auto base = s.base.find(key);
  HostSettingsRecord record = base != s.base.end() ? base->second : HostSettingsRecord{};
  g.save(record);
  std::string text = record.toJson(HostSettingsStore::kVersion);
  auto last = s.written.find(key);
  if (last != s.written.end() && last->second == text) return;
  // A failed write is logged by the store and the value held for this run; it is tried again at the
  // next change.
  if (HostRecordStore::put(key, text)) s.written[key] = std::move(text);
}

}  // namespace

std::string HostSettingsStore::recordKey(std::string_view name, bool perAccount) {
  std::string key = std::string(kKeyPrefix) + std::string(name);
  if (perAccount) key += "@" + state().account;
  return key;
}

void HostSettingsStore::add(Group group) {
  State& s = state();
  remove(group.name);
  s.groups.push_back(std::move(group));
  if (active(s.groups.back())) load(s.groups.back());
}

void HostSettingsStore::remove(std::string_view name) {
  State& s = state();
  std::erase_if(s.groups, [&](const Group& g) { return g.name == name; });
}

void HostSettingsStore::useAccount(const std::string& account) {
  State& s = state();
  if (account == s.account) return;
  if (!s.account.empty()) saveAll();
  s.account = account;
  for (Group& g : s.groups) {
    if (!g.perAccount) continue;
    if (g.reset) g.reset();
    if (active(g)) load(g);
  }
}

const std::string& HostSettingsStore::account() { return state().account; }

void HostSettingsStore::saveAll() {
  changedFlag = false;
  for (const Group& g : state().groups)
    if (active(g)) save(g);
}

void HostSettingsStore::reset() {
  State& s = state();
  s = State{};
  changedFlag = false;
}
