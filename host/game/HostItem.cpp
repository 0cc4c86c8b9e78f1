// Item templates, options and the item data loader.
#include "host/game/HostItem.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "host/text/HostText.h"
#include "host/util/HostLog.h"

namespace {

// unordered_map nodes never move, so pointers handed out stay valid while the entry exists.
std::unordered_map<int, HostItemTemplate>& items() {
  static std::unordered_map<int, HostItemTemplate> t;
  return t;
}
// Each HostItemOption keeps a bare pointer to an entry of this table.
std::unordered_map<int, HostItemOptionTemplate>& options() {
  static std::unordered_map<int, HostItemOptionTemplate> t;
  return t;
}

// A whole-number field of an entry, its fallback when absent. Numbers outside int (converting them is
// undefined) and values of other kinds give none: the entry is malformed. Fractions truncate.
std::optional<int> intField(const nlohmann::json& e, const char* key, int fallback) {
  // An absent key is not an error and yields the fallback; an empty result means the key is there
  // but its value is unusable.
  auto it = e.find(key);
  if (it == e.end()) return fallback;
  // The unsigned test must come first, because is_number_integer() is also true for unsigned
  // values. Read as int64_t, 18446744073709551615 would become -1 and pass the range check.
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(v);
  } else if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  } else if (it->is_number_float()) {
    double v = it->get<double>();
    // The bounds lie one beyond int because the cast drops the fraction: 2147483647.9 becomes
    // INT_MAX, while 2147483648.0 is refused.
    if (v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0) return static_cast<int>(v);
  }
  return std::nullopt;
}

uint64_t templatesStamp = 0;  // bumped by every change of the tables

}  // namespace

// The only way to build an option from an id. An unknown id stops here, so the accessors can
// dereference template_ unchecked.
std::optional<HostItemOption> HostItemOption::make(int id, int param) {
  const HostItemOptionTemplate* t = HostItemTemplates::option(id);
  if (!t) return std::nullopt;
  return HostItemOption(t, param);
}

std::string HostItemOption::optionText() const {
  // A name "HP +#" with param 50 gives "HP +50"; a leading "$" stays in.
  return HostText::replaceAll(template_->name, "#", std::to_string(param_));
}

std::string HostItemOption::optionColor() const {
  std::string text = optionText();
  if (!text.empty() && text.front() == '$') text.erase(0, 1);
  return text;
}

const HostItemTemplate* HostItemTemplates::get(int id) {
  // find() rather than operator[], which would insert an empty template for an unknown id.
  auto it = items().find(id);
  return it == items().end() ? nullptr : &it->second;
}

const HostItemOptionTemplate* HostItemTemplates::option(int id) {
  auto it = options().find(id);
  return it == options().end() ? nullptr : &it->second;
}

void HostItemTemplates::add(HostItemTemplate t) {
  // A known id is overwritten in place, so pointers already handed out stay valid and show the new
  // data.
  items()[t.id] = std::move(t);
  ++templatesStamp;
}
void HostItemTemplates::addOption(HostItemOptionTemplate t) {
  options()[t.id] = std::move(t);
  ++templatesStamp;
}
void HostItemTemplates::clear() {
  // This destroys the entries, so no template pointer or HostItemOption obtained earlier may be
  // used afterwards.
  items().clear();
  options().clear();
  ++templatesStamp;
}
uint64_t HostItemTemplates::stamp() { return templatesStamp; }
int HostItemTemplates::count() { return static_cast<int>(items().size()); }

bool HostItemTemplates::loadJson(std::string_view json) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    HostLog::error("item data: not a JSON object");
    return false;
  }
  // Both tables are built aside, so the early return above leaves the live ones and the stamp
  // untouched.
  std::unordered_map<int, HostItemTemplate> newItems;
  std::unordered_map<int, HostItemOptionTemplate> newOptions;
  // A missing or non-array "items" leaves the new table empty, and the load still succeeds.
  if (auto it = doc.find("items"); it != doc.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) {
        HostLog::warn("item data: item entry without integer id skipped");
        continue;
      }
      try {
        auto id = intField(e, "id", 0), iconId = intField(e, "iconId", 0), type = intField(e, "type", 0);
        // Tests whether the optionals hold a value, not whether the numbers are zero: an id of 0
        // is accepted.
        if (!id || !iconId || !type) {
          HostLog::warn("item data: item entry with a number out of range skipped");
          continue;
        }
        HostItemTemplate t;
        t.id = *id;
        // value() throws when the key holds something other than a string; the catch below then
        // drops just this entry.
        t.name = HostText::sanitizeUtf8(e.value("name", std::string()));
        t.iconId = *iconId;
        t.description = HostText::sanitizeUtf8(e.value("description", std::string()));
        t.type = *type;
        // When an id occurs twice, the later entry wins.
        newItems[t.id] = std::move(t);
      } catch (const nlohmann::json::exception& ex) {
        HostLog::warn(std::string("item data: bad item entry skipped: ") + ex.what());
      }
    }
  }
  if (auto it = doc.find("options"); it != doc.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) {
        HostLog::warn("item data: option entry without integer id skipped");
        continue;
      }
      try {
        auto id = intField(e, "id", 0);
        if (!id) {
          HostLog::warn("item data: option entry with an id out of range skipped");
          continue;
        }
        HostItemOptionTemplate t;
        t.id = *id;
        t.name = HostText::sanitizeUtf8(e.value("name", std::string()));
        newOptions[t.id] = std::move(t);
      } catch (const nlohmann::json::exception& ex) {
        HostLog::warn(std::string("item data: bad option entry skipped: ") + ex.what());
      }
    }
  }
  // Replaces rather than merges: ids missing from the document are gone afterwards.
  items() = std::move(newItems);
  options() = std::move(newOptions);
  ++templatesStamp;
  return true;
}

bool HostItemTemplates::loadFile(const std::string& path) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    HostLog::error("item data: cannot open " + path);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadJson(ss.str());
}
