// Loading and checking the dev server's content files.
#include "server/ServerContent.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/util/HostLog.h"

using nlohmann::json;

namespace {

// Turns the JSON texts of the content files into one ServerContent and refuses the set at the
// first broken rule. fromTexts parses each text and hands it to a reader, which fetches fields
// through small typed helpers; these throw ContentError with the place of the mistake. The readers
// run in a fixed order, because later ones look up monsters, maps, the tutorial and accounts that
// earlier ones stored. fromTexts catches the errors and returns nothing but the error text, so a
// caller gets no half-loaded content; item names are the one loss it tolerates. The lookups at the
// end work on the loaded data.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Wire limits: counts travel as u8, coordinates and ids as s16, texts as at most 32767 bytes.
constexpr int kMaxCount = 255;
constexpr int kMaxShort = 32767;
constexpr size_t kMaxText = 32767;

// An absent key gives def as it stands: the range lo..hi binds written values only, so a caller's
// default must fit by itself. With a default of 60 and a range of 1..86400, leaving the key out
// gives 60 while writing 0 throws. A key written as null counts as present and fails the type
// check.
int integer(const json& o, const char* key, const std::string& where, int lo, int hi, std::optional<int> def = {}) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (def) return *def;
    throw ContentError(where + ": missing \"" + key + "\"");
  }
  if (!it->is_number_integer()) throw ContentError(where + ": \"" + key + "\" is not an integer");
  // Held in 64 bits until the range is checked, so that 3000000000 against a limit of 2000000000
  // is refused instead of wrapping to a negative int in the cast below.
  auto v = it->get<int64_t>();
  if (v < lo || v > hi)
    throw ContentError(where + ": \"" + key + "\" = " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                       std::to_string(hi));
  return static_cast<int>(v);
}

// For amounts that may exceed an int. Zero passes, a negative amount throws, and an absent key
// gives def.
int64_t bigInteger(const json& o, const char* key, const std::string& where, int64_t def) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_number_integer() || it->get<int64_t>() < 0)
    throw ContentError(where + ": \"" + key + "\" is not a non-negative integer");
  return it->get<int64_t>();
}

// The limit counts bytes of UTF-8, not letters, so a text with many accented letters reaches it
// sooner than its length suggests. An empty text passes; callers that need a non-empty one test
// for it themselves.
std::string text(const json& o, const char* key, const std::string& where, std::optional<std::string> def = {}) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (def) return *def;
    throw ContentError(where + ": missing \"" + key + "\"");
  }
  if (!it->is_string()) throw ContentError(where + ": \"" + key + "\" is not a text");
  auto s = it->get<std::string>();
  if (s.size() > kMaxText) throw ContentError(where + ": \"" + key + "\" is longer than 32767 bytes");
  return s;
}

// Takes JSON true or false only: 0, 1 and "true" are refused rather than converted.
bool flag(const json& o, const char* key, const std::string& where, bool def) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_boolean()) throw ContentError(where + ": \"" + key + "\" is not true or false");
  return it->get<bool>();
}

// Returns a reference into o, or to a shared empty list when an optional key is absent, so callers
// can loop without a special case. The result is valid only while the parsed document lives.
// maxSize itself is still allowed.
const json& array(const json& o, const char* key, const std::string& where, size_t maxSize, bool required = true) {
  // Static because a reference to it is returned; a plain local would be gone by the time the
  // caller loops over it.
  static const json empty = json::array();
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) throw ContentError(where + ": missing \"" + key + "\"");
    return empty;
  }
  if (!it->is_array()) throw ContentError(where + ": \"" + key + "\" is not a list");
  if (it->size() > maxSize)
    throw ContentError(where + ": \"" + key + "\" holds " + std::to_string(it->size()) + " entries, at most " +
                       std::to_string(maxSize) + " fit a message");
  return *it;
}

// Hands its argument back so that the check can wrap an expression. It has to come before the
// field helpers: find on a JSON value that is not an object just reports the key as absent, so an
// entry of optional fields would quietly load as all defaults.
const json& object(const json& e, const std::string& where) {
  if (!e.is_object()) throw ContentError(where + ": not an object");
  return e;
}

// Reads the item's fields from the entry itself, not from a nested object, so a bag entry keeps
// "slot" and a ground item "id", "x" and "y" beside them. Keys it does not know are ignored. A
// lone templateId is enough: quantity is then 1, without options.
ServerItem readItem(const json& e, const std::string& where) {
  object(e, where);
  ServerItem it;
  it.templateId = integer(e, "templateId", where, 0, kMaxShort);
  it.quantity = integer(e, "quantity", where, 1, 1'000'000'000, 1);
  it.info = text(e, "info", where, "");
  it.content = text(e, "content", where, "");
  const json& opts = array(e, "options", where, kMaxCount, false);
  for (size_t i = 0; i < opts.size(); ++i) {
    const json& o = opts[i];
    std::string w = where + ".options[" + std::to_string(i) + "]";
    if (!o.is_array() || o.size() != 2 || !o[0].is_number_integer() || !o[1].is_number_integer())
      throw ContentError(w + ": an option is [id, parameter]");
    // Compared in 64 bits before the cast, so an id such as 4294967296 is refused and not cut down
    // to 0.
    auto id = o[0].get<int64_t>();
    if (id < 0 || id > 255) throw ContentError(w + ": option id outside 0..255");
    it.options.emplace_back(static_cast<int>(id), o[1].get<int>());
  }
  return it;
}

// A missing optional file gives a JSON null, which the readers of optional files test for first
// and then leave the content's defaults alone. A file that is present gets no such leniency: it
// must hold a JSON object.
json parse(const std::map<std::string, std::string>& files, const std::string& name, bool required) {
  auto it = files.find(name);
  if (it == files.end()) {
    if (required) throw ContentError(name + ": file missing");
    return json();
  }
  // The last argument turns the parser's exceptions off. A syntax error then yields a discarded
  // value, which the next line turns into an error that names the file.
  json doc = json::parse(it->second, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw ContentError(name + ": not a JSON object");
  return doc;
}

// Needs the monster templates already loaded, since each spawn is checked against them. Exits are
// checked last, once the maps are all known.
void readMaps(const json& doc, const std::map<int, ServerMonsterTemplate>& monsters, ServerContent& c) {
  const json& maps = array(doc, "maps", "maps.json", 1000);
  for (size_t i = 0; i < maps.size(); ++i) {
    std::string w = "maps.json maps[" + std::to_string(i) + "]";
    const json& e = object(maps[i], w);
    ServerMap m;
    m.id = integer(e, "id", w, 0, kMaxShort);
    if (c.maps.count(m.id)) throw ContentError(w + ": map id " + std::to_string(m.id) + " appears twice");
    m.name = text(e, "name", w);
    m.zones = integer(e, "zones", w, 1, 100, 1);
    m.zoneCapacity = integer(e, "zoneCapacity", w, 1, 1000, 20);
    m.backgroundId = integer(e, "background", w, 0, kMaxShort, 0);
    m.tilesWide = integer(e, "tilesWide", w, 1, 1000);
    m.tilesHigh = integer(e, "tilesHigh", w, 1, 200);
    int ground = integer(e, "groundRow", w, 0, m.tilesHigh - 1);
    // The ground row carries the ground-top flag; everything below it is solid.
    m.tileFlags.assign(static_cast<size_t>(m.tilesWide * m.tilesHigh), 0);
    // Flags are stored row by row, at ty * tilesWide + tx. On a map 4 wide and 3 high with
    // groundRow 1, indexes 0 to 3 stay 0, 4 to 7 become 2 and 8 to 11 become 1.
    for (int ty = ground; ty < m.tilesHigh; ++ty)
      for (int tx = 0; tx < m.tilesWide; ++tx)
        m.tileFlags[static_cast<size_t>(ty * m.tilesWide + tx)] = ty == ground ? 2 : 1;
    // The last valid pixel, as the ranges below include their upper end; without the -1 a position
    // just outside the map would pass.
    const int maxX = m.pixelWidth() - 1, maxY = m.pixelHeight() - 1;
    m.spawnX = integer(e, "spawnX", w, 0, maxX);
    // Without "spawnY" a character stands at the top of the ground row: groundRow 10 gives y =
    // 240.
    m.spawnY = integer(e, "spawnY", w, 0, maxY, ground * 24);
    const json& exits = array(e, "exits", w, kMaxCount, false);
    for (size_t k = 0; k < exits.size(); ++k) {
      std::string we = w + ".exits[" + std::to_string(k) + "]";
      const json& x = object(exits[k], we);
      ServerExit ex;
      // The lower edge is read first because it is the lower limit of the upper edge: minX 100
      // with maxX 90 is refused, while 100 with 100 is an exit one pixel wide. The same holds for
      // minY and maxY.
      ex.minX = integer(x, "minX", we, 0, maxX);
      ex.maxX = integer(x, "maxX", we, ex.minX, maxX);
      ex.minY = integer(x, "minY", we, 0, maxY);
      ex.maxY = integer(x, "maxY", we, ex.minY, maxY);
      ex.toMap = integer(x, "to", we, 0, kMaxShort);
      ex.isEnter = flag(x, "enter", we, false);
      ex.isOffline = flag(x, "offline", we, false);
      ex.minLevel = integer(x, "minLevel", we, 0, 1000, 0);
      for (const json& line : array(x, "label", we, kMaxCount, false)) {
        if (!line.is_string()) throw ContentError(we + ": label lines are texts");
        ex.label.push_back(line.get<std::string>());
      }
      // Optional as a whole, but once the object is there both "seconds" and "type" must be in it.
      if (auto t = x.find("transport"); t != x.end()) {
        const json& tj = object(*t, we + ".transport");
        ex.transportSeconds = integer(tj, "seconds", we + ".transport", 0, kMaxShort);
        ex.transportType = integer(tj, "type", we + ".transport", 0, 1);
      }
      m.exits.push_back(std::move(ex));
    }
    const json& npcs = array(e, "npcs", w, kMaxCount, false);
    for (size_t k = 0; k < npcs.size(); ++k) {
      std::string wn = w + ".npcs[" + std::to_string(k) + "]";
      const json& x = object(npcs[k], wn);
      m.npcs.push_back({integer(x, "templateId", wn, 0, kMaxShort), integer(x, "x", wn, 0, maxX),
                        integer(x, "y", wn, 0, maxY), text(x, "name", wn, "")});
    }
    const json& mobs = array(e, "monsters", w, kMaxCount, false);
    for (size_t k = 0; k < mobs.size(); ++k) {
      std::string wm = w + ".monsters[" + std::to_string(k) + "]";
      const json& x = object(mobs[k], wm);
      // The spawn's first field is its position in the list. The fights address a monster by this
      // index, so moving or removing an entry renumbers those after it.
      ServerMonsterSpawn s{static_cast<int>(k), integer(x, "templateId", wm, 0, kMaxShort),
                           integer(x, "x", wm, 0, maxX), integer(x, "y", wm, 0, maxY)};
      auto t = monsters.find(s.templateId);
      if (t == monsters.end())
        throw ContentError(wm + ": monster template " + std::to_string(s.templateId) + " is not in monsters.json");
      // Either side can make a spawn super, and neither can undo the other: "super": false on a
      // spawn of a super template changes nothing.
      s.isSuper = t->second.isSuper || flag(x, "super", wm, false);
      m.monsters.push_back(s);
    }
    const json& items = array(e, "items", w, kMaxCount, false);
    // A fresh set for each map, so two maps may use the same ground item id but one map may not
    // use it twice.
    std::set<int> itemIds;
    for (size_t k = 0; k < items.size(); ++k) {
      std::string wi = w + ".items[" + std::to_string(k) + "]";
      const json& x = object(items[k], wi);
      ServerGroundItem g;
      g.itemMapId = integer(x, "id", wi, 0, kMaxShort);
      if (!itemIds.insert(g.itemMapId).second) throw ContentError(wi + ": item id appears twice on the map");
      g.item = readItem(x, wi);
      g.x = integer(x, "x", wi, 0, maxX);
      g.y = integer(x, "y", wi, 0, maxY);
      g.respawnSeconds = integer(x, "respawnSeconds", wi, 1, 86400, 60);
      m.items.push_back(std::move(g));
    }
    c.maps[m.id] = std::move(m);
  }
  if (c.maps.empty()) throw ContentError("maps.json: no map");
  // Read once the map table is complete, so it can name maps in any order. The list keeps the
  // order of the file.
  const json& capsuleMaps = array(doc, "capsuleMaps", "maps.json", kMaxCount - 1, false);
  for (const json& id : capsuleMaps) {
    if (!id.is_number_integer() || !c.maps.count(id.get<int>()))
      throw ContentError("maps.json capsuleMaps: " + id.dump() + " is not a map id");
    c.capsuleMaps.push_back(id.get<int>());
  }
  // Without this object the tree's fields keep their initial values. With it, "beanItemId" is
  // required and the other two have defaults.
  if (auto t = doc.find("magicTree"); t != doc.end()) {
    const json& tj = object(*t, "maps.json magicTree");
    c.treeBeanItem = integer(tj, "beanItemId", "maps.json magicTree", 0, kMaxShort);
    c.treeMaxBeans = integer(tj, "maxBeans", "maps.json magicTree", 1, 255, 5);
    c.treeGrowSeconds = integer(tj, "growSeconds", "maps.json magicTree", 1, 86400, 60);
  }
  // -1 means that no such item is set, whether written or left out, and is not stored.
  // capsuleItems therefore ends with zero, one or two ids, which isCapsule searches.
  for (const char* key : {"capsuleVipItemId", "capsuleNormalItemId"}) {
    int id = integer(doc, key, "maps.json", -1, kMaxShort, -1);
    if (id >= 0) c.capsuleItems.push_back(id);
  }
  // A separate pass after the maps are stored, because an exit may lead to a map that stands later
  // in the file. Checking while reading would refuse every such forward link.
  for (const auto& [id, m] : c.maps)
    for (const auto& ex : m.exits)
      if (!c.maps.count(ex.toMap))
        throw ContentError("maps.json map " + std::to_string(id) + ": an exit leads to unknown map " +
                           std::to_string(ex.toMap));
}

// Also reads the settings shared by the monsters. The bosses in the same file are left to
// readBosses, as they need the maps.
void readMonsters(const json& doc, ServerContent& c) {
  const json& list = array(doc, "monsters", "monsters.json", 10000);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "monsters.json monsters[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerMonsterTemplate t;
    t.templateId = integer(e, "templateId", w, 0, kMaxShort);
    t.name = text(e, "name", w);
    t.hp = integer(e, "hp", w, 1, 2'000'000'000);
    t.isSuper = flag(e, "super", w, false);
    t.level = integer(e, "level", w, 1, 1000, 1);
    t.damage = integer(e, "damage", w, 0, 1'000'000'000, 0);
    t.attackRange = integer(e, "attackRange", w, 0, kMaxShort, 0);
    t.attackIntervalMs = integer(e, "attackIntervalMs", w, 100, 3'600'000, 2000);
    t.respawnSeconds = integer(e, "respawnSeconds", w, 1, 86400, 10);
    t.exp = integer(e, "exp", w, 0, 1'000'000'000, 0);
    const json& drops = array(e, "drops", w, 64, false);
    for (size_t k = 0; k < drops.size(); ++k) {
      std::string wd = w + ".drops[" + std::to_string(k) + "]";
      const json& d = object(drops[k], wd);
      // The short form {"item": 5} is a drop of one piece with chance 100.
      t.drops.push_back({integer(d, "item", wd, 0, kMaxShort), integer(d, "chance", wd, 0, 100, 100),
                         integer(d, "quantity", wd, 1, 1'000'000'000, 1)});
    }
    c.monsters[t.templateId] = std::move(t);
  }
  c.dropOwnSeconds = integer(doc, "dropOwnSeconds", "monsters.json", 0, 86400, 15);
  c.dropLifeSeconds = integer(doc, "dropLifeSeconds", "monsters.json", 1, 86400, 60);
  c.superHpTimes = integer(doc, "superHpTimes", "monsters.json", 1, 1000, 10);
  // The check below covers every template, even one that is never super, since a spawn in
  // maps.json can set the flag later. An hp of 300000000 is in range alone, but times the default
  // 10 it is 3000000000, above the 2147483647 an int holds, so it is refused. The products are
  // made in 64 bits so that they cannot overflow first.
  c.superDamageTimes = integer(doc, "superDamageTimes", "monsters.json", 1, 1000, 3);
  // A super spawn of an ordinary template must still fit its HP on the wire.
  for (const auto& [id, t] : c.monsters)
    if (int64_t{t.hp} * c.superHpTimes > INT32_MAX || int64_t{t.damage} * c.superDamageTimes > INT32_MAX)
      throw ContentError("monsters.json monster " + std::to_string(id) + ": too strong once super");
}

// Without the file there are no skills and no experience table, and expForNext then answers 0.
void readSkills(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const json& list = array(doc, "skills", "skills.json", kMaxCount);
  std::set<int> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "skills.json skills[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerSkill s;
    s.templateId = integer(e, "templateId", w, 0, 127);
    if (!ids.insert(s.templateId).second) throw ContentError(w + ": skill template id repeated");
    s.name = text(e, "name", w);
    s.damage = integer(e, "damage", w, 1, 1'000'000'000);
    s.range = integer(e, "range", w, 1, kMaxShort);
    s.mpCost = integer(e, "mpCost", w, 0, 1'000'000'000, 0);
    s.cooldownMs = integer(e, "cooldownMs", w, 0, 3'600'000);
    s.minLevel = integer(e, "minLevel", w, 1, 1000, 1);
    c.skills.push_back(std::move(s));
  }
  // "levels" may be left out while skills are given. When present it must hold "expToNext"; the
  // gains per level default to 0.
  if (auto l = doc.find("levels"); l != doc.end()) {
    const std::string w = "skills.json levels";
    const json& lj = object(*l, w);
    for (const json& n : array(lj, "expToNext", w, 1000)) {
      // The upper limit of 2^50 also leaves room for sums: 1000 entries at the limit add up to
      // about 1.13e18, well below the 9.22e18 of a 64-bit integer.
      if (!n.is_number_integer() || n.get<int64_t>() < 1 || n.get<int64_t>() > (int64_t{1} << 50))
        throw ContentError(w + ": expToNext holds whole numbers from 1");
      c.expToNext.push_back(n.get<int64_t>());
    }
    c.hpPerLevel = integer(lj, "hpPerLevel", w, 0, 1'000'000, 0);
    c.mpPerLevel = integer(lj, "mpPerLevel", w, 0, 1'000'000, 0);
  }
}

// Kept apart from readMonsters though it reads the same document: a boss names a map and a zone,
// and the maps are loaded only after the monsters.
void readBosses(const json& doc, ServerContent& c) {
  const json& list = array(doc, "bosses", "monsters.json", 1000, false);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "monsters.json bosses[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    // 99 is merely the highest zone any map can have. The map's own count decides two checks
    // further on: zones count from 0, so a map with one zone accepts only zone 0.
    ServerBoss b{text(e, "name", w), integer(e, "map", w, 0, kMaxShort), integer(e, "zone", w, 0, 99, 0)};
    auto m = c.maps.find(b.map);
    if (m == c.maps.end()) throw ContentError(w + ": unknown map " + std::to_string(b.map));
    if (b.zone >= m->second.zones) throw ContentError(w + ": map " + std::to_string(b.map) + " has no such zone");
    c.bosses.push_back(std::move(b));
  }
}

// The order of tabs and milestones in the file matters, because ServerContent::milestone finds a
// milestone by counting through them.
void readWelfare(const json& doc, ServerContent& c) {
  const json& tabs = array(doc, "tabs", "welfare.json", kMaxCount);
  int total = 0;
  for (size_t i = 0; i < tabs.size(); ++i) {
    std::string w = "welfare.json tabs[" + std::to_string(i) + "]";
    const json& e = object(tabs[i], w);
    ServerWelfareTab t;
    t.name = text(e, "name", w);
    // Left out, it becomes the number of tabs in the file. The full int range here and below means
    // that the value is checked for its type and size but not for its meaning.
    t.maxTab = integer(e, "maxTab", w, INT32_MIN, INT32_MAX, static_cast<int>(tabs.size()));
    t.idTab = integer(e, "idTab", w, INT32_MIN, INT32_MAX);
    t.info = text(e, "info", w, "");
    t.action = integer(e, "action", w, INT32_MIN, INT32_MAX, 0);
    t.tichLuy = text(e, "tichLuy", w, "");
    t.progress = text(e, "progress", w, "none");
    // The spelling must match exactly, capitals included, so that a typing mistake stops the load
    // here instead of passing as a progress nobody knows.
    static const std::set<std::string> kinds = {"level", "loginDays", "topUp", "coinSpent", "none"};
    if (!kinds.count(t.progress)) throw ContentError(w + ": unknown progress \"" + t.progress + "\"");
    const json& mocs = array(e, "mocs", w, kMaxCount);
    std::set<int> mocIds;  // a claim is saved by tab and milestone id
    for (size_t k = 0; k < mocs.size(); ++k) {
      std::string wm = w + ".mocs[" + std::to_string(k) + "]";
      const json& x = object(mocs[k], wm);
      ServerMilestone m;
      m.id = integer(x, "id", wm, INT32_MIN, INT32_MAX);
      if (!mocIds.insert(m.id).second) throw ContentError(wm + ": milestone id repeated in its tab");
      m.name = text(x, "name", wm);
      m.kind = static_cast<int8_t>(integer(x, "kind", wm, -128, 127, 0));
      // isPurchase() judges the milestone as read so far, so the kind must be stored before this
      // line. A purchase needs "price" and another milestone "target"; both land in the same
      // field, and the error text names the key that was expected.
      m.target = integer(x, m.isPurchase() ? "price" : "target", wm, 0, INT32_MAX);
      m.limit = integer(x, "limit", wm, 0, 1'000'000, 1);
      for (const json& it : array(x, "items", wm, 64, false)) m.items.push_back(readItem(it, wm + ".items"));
      t.mocs.push_back(std::move(m));
    }
    total += static_cast<int>(t.mocs.size());
    // Compares with the earlier tabs only. The current one is added after the loop, or it would
    // find itself.
    for (const auto& other : c.welfare)
      if (other.idTab == t.idTab) throw ContentError(w + ": tab id repeated");
    c.welfare.push_back(std::move(t));
  }
  // A claim names its milestone by one index; the welfare message numbers them across all tabs, and
  // each tab's entry count is a u8, so the whole set must fit in 255.
  if (total > kMaxCount) throw ContentError("welfare.json: more than 255 milestones in all");
}

void readNews(const json& doc, ServerContent& c) {
  const json& list = array(doc, "articles", "news.json", kMaxCount);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "news.json articles[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    c.news.push_back({integer(e, "id", w, INT32_MIN, INT32_MAX), text(e, "title", w), text(e, "text", w)});
  }
}

// A later entry with the same templateId replaces the earlier one. A percentage left out is 0.
void readEffects(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const json& list = array(doc, "effects", "effects.json", 10000);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "effects.json effects[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerItemEffect f{integer(e, "templateId", w, 0, kMaxShort), integer(e, "hpPercent", w, 0, 100, 0),
                       integer(e, "mpPercent", w, 0, 100, 0)};
    c.effects[f.templateId] = f;
  }
}

// More lenient than the other readers: an entry without a proper id and name is skipped and the
// rest still load, since a missing name has a fallback in itemName.
void readItemNames(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  auto it = doc.find("items");
  if (it == doc.end() || !it->is_array()) return;
  for (const json& e : *it)
    if (e.is_object() && e.contains("id") && e["id"].is_number_integer() && e.contains("name") && e["name"].is_string())
      c.itemNames[e["id"].get<int>()] = e["name"].get<std::string>();
}

// Runs after readMaps, whose check for at least one map makes the default map below valid, and
// after readTutorial, which decides the task a new character starts with.
void readAccounts(const json& doc, ServerContent& c) {
  const json& list = array(doc, "accounts", "accounts.json", 100000);
  std::set<std::string> names;
  std::set<int> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "accounts.json accounts[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerAccount a;
    a.name = text(e, "name", w);
    // Names are compared byte for byte, so "Abc" and "abc" are two accounts.
    if (a.name.empty() || !names.insert(a.name).second) throw ContentError(w + ": empty or repeated account name");
    a.passwordHash = text(e, "passwordHash", w, "");
    // A hash that is absent or empty is not an error: the account is marked as taking its password
    // from a setting.
    a.passwordFromSetting = a.passwordHash.empty();
    if (!e.contains("character")) throw ContentError(w + ": missing \"character\"");
    const json& ch = object(e["character"], w + ".character");
    std::string wc = w + ".character";
    ServerCharacter& p = a.character;
    p.charId = integer(ch, "charId", wc, 1, INT32_MAX);
    if (!ids.insert(p.charId).second) throw ContentError(wc + ": charId repeated");
    p.name = text(ch, "name", wc);
    p.race = integer(ch, "race", wc, 0, 2, 0);
    p.level = integer(ch, "level", wc, 1, 1000, 1);
    // A character without a task of its own is new: it starts in the tutorial when there is one.
    p.mainTaskId = integer(ch, "mainTaskId", wc, 0, kMaxShort, c.tutorial.present() ? c.tutorial.mainTaskId : 2);
    p.hpMax = integer(ch, "hpMax", wc, 1, INT32_MAX, 100);
    // hpMax is read first because it is both the limit and the default: with hpMax 500, no "hp"
    // means 500, and 501 is refused. 0 is allowed. mp follows the same rule.
    p.hp = integer(ch, "hp", wc, 0, p.hpMax, p.hpMax);
    p.mpMax = integer(ch, "mpMax", wc, 1, INT32_MAX, 100);
    p.mp = integer(ch, "mp", wc, 0, p.mpMax, p.mpMax);
    p.gem = bigInteger(ch, "gem", wc, 0);
    p.gemLocked = bigInteger(ch, "gemLocked", wc, 0);
    p.coin = bigInteger(ch, "coin", wc, 0);
    p.topUp = bigInteger(ch, "topUp", wc, 0);
    // The default is the map with the lowest id, not the first one in the file, as the table is
    // sorted by id.
    p.map = integer(ch, "map", wc, 0, kMaxShort, c.maps.begin()->first);
    auto m = c.maps.find(p.map);
    if (m == c.maps.end()) throw ContentError(wc + ": unknown map " + std::to_string(p.map));
    // A position left out falls back to the spawn point of the character's own map, each
    // coordinate by itself.
    p.x = integer(ch, "x", wc, 0, m->second.pixelWidth() - 1, m->second.spawnX);
    p.y = integer(ch, "y", wc, 0, m->second.pixelHeight() - 1, m->second.spawnY);
    p.clanRole = integer(ch, "clanRole", wc, -1, 2, -1);
    p.bagSize = integer(ch, "bagSize", wc, 1, kMaxCount, 20);
    // The bag gets its full size at once with empty slots, and the list fills some of them by
    // number. With bagSize 20 and one entry for slot 3, there are 20 slots and only slot 3 holds
    // an item. The slot's range check below relies on this size.
    p.bag.assign(static_cast<size_t>(p.bagSize), std::nullopt);
    const json& bag = array(ch, "bag", wc, kMaxCount, false);
    for (size_t k = 0; k < bag.size(); ++k) {
      std::string wb = wc + ".bag[" + std::to_string(k) + "]";
      int slot = integer(object(bag[k], wb), "slot", wb, 0, p.bagSize - 1);
      if (p.bag[static_cast<size_t>(slot)]) throw ContentError(wb + ": slot used twice");
      p.bag[static_cast<size_t>(slot)] = readItem(bag[k], wb);
    }
    c.accounts.push_back(std::move(a));
  }
}

void readBots(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const json& list = array(doc, "players", "players.json", 1000);
  std::set<int> ids;
  // Seeds the set with the accounts' characters, so that a bot can share its charId neither with
  // them nor with another bot. This is why the accounts must be read first.
  for (const auto& a : c.accounts) ids.insert(a.character.charId);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "players.json players[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerBot b;
    b.charId = integer(e, "charId", w, 1, INT32_MAX);
    if (!ids.insert(b.charId).second) throw ContentError(w + ": charId repeated");
    b.name = text(e, "name", w);
    if (b.name.empty()) throw ContentError(w + ": empty name");
    b.race = integer(e, "race", w, 0, 2, 0);
    b.level = integer(e, "level", w, 1, 1000, 1);
    b.hpMax = integer(e, "hpMax", w, 1, INT32_MAX, 100);
    b.map = integer(e, "map", w, 0, kMaxShort);
    auto m = c.maps.find(b.map);
    if (m == c.maps.end()) throw ContentError(w + ": unknown map " + std::to_string(b.map));
    b.zone = integer(e, "zone", w, 0, m->second.zones - 1, 0);
    // The points keep their order, and one point is enough. Each must lie on the bot's own map, so
    // the map is looked up before the route is read.
    const json& route = array(e, "route", w, 64);
    for (size_t k = 0; k < route.size(); ++k) {
      const json& pt = route[k];
      std::string wp = w + ".route[" + std::to_string(k) + "]";
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number_integer() || !pt[1].is_number_integer())
        throw ContentError(wp + ": not [x, y]");
      int x = pt[0].get<int>(), y = pt[1].get<int>();
      if (x < 0 || y < 0 || x >= m->second.pixelWidth() || y >= m->second.pixelHeight())
        throw ContentError(wp + ": outside the map");
      b.route.emplace_back(x, y);
    }
    if (b.route.empty()) throw ContentError(w + ": empty route");
    b.speedPx = integer(e, "speed", w, 1, 1000, 40);
    const json& chat = array(e, "chat", w, 64, false);
    for (size_t k = 0; k < chat.size(); ++k) {
      if (!chat[k].is_string()) throw ContentError(w + ".chat: not a text");
      b.chat.push_back(chat[k].get<std::string>());
    }
    b.chatSeconds = integer(e, "chatSeconds", w, 1, 3600, 20);
    b.clan = text(e, "clan", w, "");
    const json& invites = array(e, "invites", w, 16, false);
    for (size_t k = 0; k < invites.size(); ++k) {
      std::string wi = w + ".invites[" + std::to_string(k) + "]";
      const json& iv = object(invites[k], wi);
      const std::string kind = text(iv, "kind", wi);
      ServerBot::Invite inv;
      // The text becomes a number: clan 0, duel 1, trade 2. -1 marks an unknown word and never
      // leaves this loop, as the next line throws.
      inv.kind = kind == "clan" ? 0 : kind == "duel" ? 1 : kind == "trade" ? 2 : -1;
      if (inv.kind < 0) throw ContentError(wi + ": kind is clan, duel or trade");
      inv.afterSeconds = integer(iv, "afterSeconds", wi, 0, 86400, 30);
      b.invites.push_back(inv);
    }
    if (e.contains("duel")) {
      const std::string wd = w + ".duel";
      const json& d = object(e["duel"], wd);
      // The defaults are the struct's own initial values, so "duel": {} is enough to give the bot
      // a duel with standard numbers, and changing the struct changes them here too.
      ServerBot::Duel duel;
      duel.acceptSeconds = integer(d, "acceptSeconds", wd, 0, 3600, duel.acceptSeconds);
      duel.damage = integer(d, "damage", wd, 0, INT32_MAX, duel.damage);
      duel.range = integer(d, "range", wd, 0, kMaxShort, duel.range);
      duel.intervalMs = integer(d, "intervalMs", wd, 100, 600'000, duel.intervalMs);
      b.duel = duel;
    }
    // The object's presence is what makes the bot trade, even when it offers no items and no coin.
    if (auto t = e.find("trade"); t != e.end()) {
      const std::string wt = w + ".trade";
      object(*t, wt);
      const json& items = array(*t, "items", wt, kTradeItemsMax, false);
      for (size_t k = 0; k < items.size(); ++k)
        b.tradeItems.push_back(readItem(items[k], wt + ".items[" + std::to_string(k) + "]"));
      b.tradeCoin = bigInteger(*t, "coin", wt, 0);
      b.trades = true;
    }
    c.bots.push_back(std::move(b));
  }
}

// Once the file exists the clan needs a "name", while the member list may be absent. Member ids
// are not compared with accounts or bots.
void readClan(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const std::string w = "clan.json";
  c.clan.name = text(doc, "name", w);
  const json& list = array(doc, "members", w, 1000, false);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string wm = w + " members[" + std::to_string(i) + "]";
    const json& e = object(list[i], wm);
    ServerClan::Member m;
    m.playerId = integer(e, "playerId", wm, 1, INT32_MAX);
    m.name = text(e, "name", wm);
    if (m.name.empty()) throw ContentError(wm + ": empty name");
    m.role = integer(e, "role", wm, 0, 2, 2);
    c.clan.members.push_back(std::move(m));
  }
}

void readTutorial(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const std::string w = "tutorial.json";
  ServerTutorial& t = c.tutorial;
  // Task numbers up to 1 are the client's tutorial: its hub button and automation tab stay hidden.
  t.mainTaskId = integer(doc, "mainTaskId", w, 0, 1);
  // At least 2, so that finishing the tutorial cannot lead back into the tutorial's own task
  // numbers.
  t.nextTaskId = integer(doc, "nextTaskId", w, 2, kMaxShort, 2);
  t.map = integer(doc, "map", w, 0, kMaxShort);
  // The map is kept for the steps below, which may only name NPCs that stand on it.
  auto m = c.maps.find(t.map);
  if (m == c.maps.end()) throw ContentError(w + ": unknown map " + std::to_string(t.map));
  t.doneText = text(doc, "doneText", w);
  const json& steps = array(doc, "steps", w, 100);  // the step index travels as s8
  if (steps.empty()) throw ContentError(w + ": no steps");
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string ws = w + " steps[" + std::to_string(i) + "]";
    const json& e = object(steps[i], ws);
    ServerTutorial::Step s;
    const std::string kind = text(e, "do", ws);
    if (kind == "npc") {
      s.kind = ServerTutorial::Step::Npc;
      s.npcTemplateId = integer(e, "npc", ws, 0, kMaxShort);
      const auto& npcs = m->second.npcs;
      // Stops a step that sends the player to an NPC the tutorial's map does not have.
      if (std::none_of(npcs.begin(), npcs.end(), [&](const ServerNpc& n) { return n.templateId == s.npcTemplateId; }))
        throw ContentError(ws + ": map " + std::to_string(t.map) + " has no NPC " + std::to_string(s.npcTemplateId));
    } else if (kind == "say") {
      s.kind = ServerTutorial::Step::Say;
    } else {
      throw ContentError(ws + ": \"do\" is npc or say");
    }
    s.text = text(e, "text", ws);
    if (s.text.empty()) throw ContentError(ws + ": empty text");
    t.steps.push_back(std::move(s));
  }
}

void readCaptchas(const json& doc, ServerContent& c) {
  if (doc.is_null()) return;
  const json& list = array(doc, "pictures", "captcha.json", kMaxCount);
  // 0 is both the lowest value and the default when the file is present.
  c.captchaEveryKills = integer(doc, "everyKills", "captcha.json", 0, 1000000, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = "captcha.json pictures[" + std::to_string(i) + "]";
    const json& e = object(list[i], w);
    ServerCaptcha k;
    k.picture = text(e, "picture", w);
    if (k.picture.empty()) throw ContentError(w + ": empty picture");
    k.answer = text(e, "answer", w);
    // The answer stays a text, so leading zeros count as digits and are kept. Letters, spaces and
    // signs are refused.
    if (k.answer.size() != ServerCaptcha::kDigits ||
        !std::all_of(k.answer.begin(), k.answer.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      throw ContentError(w + ": the answer is not " + std::to_string(ServerCaptcha::kDigits) + " digits");
    c.captchas.push_back(std::move(k));
  }
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives nothing,
// while an empty one gives an empty text, which parse then refuses even for an optional file.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// error is written only on failure; on success it keeps whatever the caller had in it.
std::optional<ServerContent> ServerContent::fromTexts(const std::map<std::string, std::string>& files,
                                                      std::string& error) {
  try {
    ServerContent c;
    // Kept in a variable because it is read twice: for the templates before the maps, and for the
    // bosses after them.
    json monsters = parse(files, "monsters.json", true);
    readMonsters(monsters, c);
    readMaps(parse(files, "maps.json", true), c.monsters, c);
    readBosses(monsters, c);
    readWelfare(parse(files, "welfare.json", true), c);
    readNews(parse(files, "news.json", true), c);
    // Must come before the accounts: a character without "mainTaskId" takes the tutorial's task if
    // there is one, and 2 otherwise.
    readTutorial(parse(files, "tutorial.json", false), c);
    readAccounts(parse(files, "accounts.json", true), c);
    readEffects(parse(files, "effects.json", false), c);
    readSkills(parse(files, "skills.json", false), c);
    readBots(parse(files, "players.json", false), c);
    readClan(parse(files, "clan.json", false), c);
    readCaptchas(parse(files, "captcha.json", false), c);
    // Has its own catch so that a broken items.json costs only the names; the outer one would
    // throw away the whole content.
    try {
      readItemNames(parse(files, "items.json", false), c);
    } catch (const ContentError& e) {
      HostLog::warn(std::string("item names not loaded: ") + e.what());  // names only decorate info texts
    }
    return c;
  } catch (const ContentError& e) {
    error = e.what();
  } catch (const json::exception& e) {
    // Catches what the JSON library throws itself, such as a failed conversion, so that it too
    // ends as a refusal with a text.
    error = std::string("content: ") + e.what();
  }
  return std::nullopt;
}

// A file that cannot be read is only logged here. Whether that is fatal is decided in fromTexts,
// where each file is marked as required or not.
std::optional<ServerContent> ServerContent::load(const std::string& dir, std::string& error) {
  std::map<std::string, std::string> files;
  for (const char* name : kFiles) {
    if (auto text = readFile(dir + "/" + name))
      files[name] = std::move(*text);
    else
      HostLog::info(std::string("content: ") + dir + "/" + name + " not found");
  }
  return fromTexts(files, error);
}

// The valid indexes for milestone() are 0 up to this number less one. readWelfare keeps it at 255
// or below.
int ServerContent::milestoneCount() const {
  int n = 0;
  for (const auto& t : welfare) n += static_cast<int>(t.mocs.size());
  return n;
}

// g counts through the milestones of the tabs in order. With tabs of 3 and 4 milestones, g = 5
// passes the first tab, becomes 2 and gives the third milestone of the second tab; g = 7 is past
// the end and gives null. tab may be null and is left untouched when nothing is found. The
// pointers lead into this content and last as long as it does.
const ServerMilestone* ServerContent::milestone(int g, const ServerWelfareTab** tab) const {
  if (g < 0) return nullptr;
  for (const auto& t : welfare) {
    if (g < static_cast<int>(t.mocs.size())) {
      if (tab) *tab = &t;
      return &t.mocs[static_cast<size_t>(g)];
    }
    g -= static_cast<int>(t.mocs.size());
  }
  return nullptr;
}

bool ServerContent::isCapsule(int templateId) const {
  return std::find(capsuleItems.begin(), capsuleItems.end(), templateId) != capsuleItems.end();
}

// An id without a name still gives a readable text that ends with the number, so callers need no
// check of their own.
std::string ServerContent::itemName(int templateId) const {
  auto it = itemNames.find(templateId);
  return it != itemNames.end() ? it->second : "vật phẩm " + std::to_string(templateId);
}

// Null for an unknown id, which callers must test. The pointer leads into the skills list; ids are
// unique there, so the first match is the only one.
const ServerSkill* ServerContent::skill(int templateId) const {
  for (const auto& s : skills)
    if (s.templateId == templateId) return &s;
  return nullptr;
}

int64_t ServerContent::expForNext(int level) const {
  // Besides giving 0 for a missing table, this protects the line below: with no entries the
  // clamp's upper limit would be -1, below its lower limit, which std::clamp does not allow.
  if (expToNext.empty()) return 0;
  // Level 1 uses the first entry, and levels beyond the table repeat the last. With 100, 200, 400,
  // level 2 gives 200 and levels 3 and 50 both give 400.
  return expToNext[static_cast<size_t>(std::clamp(level - 1, 0, static_cast<int>(expToNext.size()) - 1))];
}
