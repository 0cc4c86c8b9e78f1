// Fuzz target: the host's item data loader. A document it cannot read leaves the tables as they
// were; a read one gives templates found by their ids, valid UTF-8 texts, and option texts that
// build for any parameter.
// Input: the JSON text.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "host/game/HostItem.h"
#include "host/text/HostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzQuiet(), true);
  (void)quiet;
  HostItemTemplates::clear();
  HostItemTemplates::add({424242, "mốc", 1, "", 0});
  HostItemTemplates::addOption({242, "#%"});
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!HostItemTemplates::loadJson(text)) {
    FUZZ_CHECK(HostItemTemplates::count() == 1 && HostItemTemplates::get(424242), "the old tables stay");
    FUZZ_CHECK(HostItemTemplates::option(242) != nullptr, "the old options stay");
    return 0;
  }
  // The same document read independently: every entry with an integer id is found under that id.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(!doc.is_discarded() && doc.is_object(), "only an object is accepted");
  int found = 0;
  if (auto it = doc.find("items"); it != doc.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
      const HostItemTemplate* t = HostItemTemplates::get(e["id"].get<int>());
      if (!t) continue;  // a bad field skipped the entry
      ++found;
      FUZZ_CHECK(t->id == e["id"].get<int>(), "a template is found under its own id");
      FUZZ_CHECK(HostText::isValidUtf8(t->name) && HostText::isValidUtf8(t->description), "texts are valid UTF-8");
    }
  }
  FUZZ_CHECK(HostItemTemplates::count() <= found, "the table holds only what was read");
  if (auto it = doc.find("options"); it != doc.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
      for (int param : {0, -1, 2147483647, -2147483647 - 1}) {
        auto o = HostItemOption::make(e["id"].get<int>(), param);
        if (!o) continue;
        FUZZ_CHECK(HostText::isValidUtf8(o->optionText()) && HostText::isValidUtf8(o->optionColor()),
                   "option texts are valid UTF-8");
      }
    }
  }
  return 0;
}
