// The settings record and its stored JSON form.
#include "host/platform/HostSettingsRecord.h"

#include <cstdint>
#include <nlohmann/json.hpp>

// Moves typed settings between a key map and JSON text. The read overloads copy a value out only
// when the variant holds exactly the asked type. toJson wraps the map with a version; fromJson
// checks that envelope first, then converts each value to a variant type and gives up the whole
// record at the first one that fits none.
bool HostSettingsRecord::read(std::string_view key, bool& into) const {
  const bool* v = find<bool>(key);
  if (!v) return false;
  into = *v;
  return true;
}

bool HostSettingsRecord::read(std::string_view key, int& into, int min, int max) const {
  const int64_t* v = find<int64_t>(key);
  // The range is tested on the 64-bit value before narrowing: with limits 0 to 100, a stored
  // 4294967297 is refused, while a cast first would turn it into 1.
  if (!v || *v < min || *v > max) return false;
  into = static_cast<int>(*v);
  return true;
}

bool HostSettingsRecord::read(std::string_view key, std::string& into) const {
  const std::string* v = find<std::string>(key);
  if (!v) return false;
  into = *v;
  return true;
}

std::string HostSettingsRecord::toJson(int version) const {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : values_) std::visit([&, k = &key](const auto& v) { values[*k] = v; }, value);
  nlohmann::json doc = {{"version", version}, {"values", std::move(values)}};
  // The replace handler writes U+FFFD for invalid UTF-8 in a text; the default strict handler
  // would throw.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<HostSettingsRecord> HostSettingsRecord::fromJson(std::string_view text, int& version, std::string& why) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  auto v = doc.find("version");
  auto values = doc.find("values");
  if (v == doc.end() || !v->is_number_integer() || values == doc.end() || !values->is_object()) {
    why = "no version or no values";
    return std::nullopt;
  }
  version = v->get<int>();
  HostSettingsRecord out;
  // The parser holds non-negative integers as unsigned, and is_number_integer() accepts those too.
  // Without this test first, 9223372036854775808 would pass and come out of get<int64_t>() as a
  // negative number.
  auto tooLarge = [](const nlohmann::json& x) {
    return x.is_number_unsigned() && x.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
  };
  for (auto& [key, value] : values->items()) {
    if (tooLarge(value)) {
      why = "the number " + key + " is out of range";
      return std::nullopt;
    } else if (value.is_boolean()) {
      out.values_[key] = value.get<bool>();
    } else if (value.is_number_integer()) {
      out.values_[key] = value.get<int64_t>();
    } else if (value.is_string()) {
      out.values_[key] = value.get<std::string>();
    } else if (value.is_array()) {
      Ints list;
      for (const auto& x : value) {
        if (!x.is_number_integer() || tooLarge(x)) {
          why = "the list " + key + " holds more than whole numbers";
          return std::nullopt;
        }
        list.push_back(x.get<int64_t>());
      }
      out.values_[key] = std::move(list);
    } else {
      why = "the value of " + key + " has no known type";
      return std::nullopt;
    }
  }
  return out;
}
