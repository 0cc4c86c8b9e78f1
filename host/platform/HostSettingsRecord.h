// HostSettingsRecord: one record of saved settings, typed values by key. A group of settings (the toolkit's
// menu, the hunter's filters, the window) reads and writes one of these; HostSettingsStore keeps it
// in the record store.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class HostSettingsRecord {
 public:
  using Ints = std::vector<int64_t>;
  using Value = std::variant<bool, int64_t, std::string, Ints>;

  // Reads into `into` when the key holds a value of that type (and, for numbers, within [min, max]);
  // otherwise `into` keeps what it had, so a record from an older build leaves its defaults. False
  // when the value was missing or unusable.
  bool read(std::string_view key, bool& into) const;
  bool read(std::string_view key, int& into, int min, int max) const;
  bool read(std::string_view key, std::string& into) const;
  // A list of whole numbers, each within [min, max]; one member out of range rejects the whole list.
  template <class T>
  bool read(std::string_view key, std::vector<T>& into, int64_t min, int64_t max) const {
    const Ints* v = find<Ints>(key);
    if (!v) return false;
    for (int64_t x : *v)
      if (x < min || x > max) return false;
    into.assign(v->begin(), v->end());
    return true;
  }

  void set(std::string_view key, bool value) { values_[std::string(key)] = value; }
  void set(std::string_view key, int value) { values_[std::string(key)] = static_cast<int64_t>(value); }
  void set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }
  void set(std::string_view key, const char* value) { values_[std::string(key)] = std::string(value); }
  template <class T>
  void set(std::string_view key, const std::vector<T>& value) {
    values_[std::string(key)] = Ints(value.begin(), value.end());
  }

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  bool empty() const { return values_.empty(); }

  // The stored form: {"version": N, "values": {key: value …}}, keys in order, so equal settings give
  // equal texts.
  std::string toJson(int version) const;
  // A record from its stored form, or none with why set (not JSON, not an object, a value of a type
  // no build writes). Values of keys this build does not know are kept and written back.
  static std::optional<HostSettingsRecord> fromJson(std::string_view text, int& version, std::string& why);

 private:
  template <class T>
  const T* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
  }
  std::map<std::string, Value, std::less<>> values_;
};
