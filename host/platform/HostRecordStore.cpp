// The record store: a JSON object of text values in one file, replaced atomically on every change.
#include "host/platform/HostRecordStore.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "host/util/HostLog.h"

namespace {

namespace fs = std::filesystem;

struct Store {
  bool loaded = false;
  bool damaged = false;  // the file on disk could not be read; it is kept aside before a rewrite
  fs::path overrideDir;
  std::map<std::string, std::string, std::less<>> values;
};

Store& store() {
  static Store s;
  return s;
}

void load(Store& s) {
  s.loaded = true;
  s.values.clear();
  s.damaged = false;
  fs::path path = HostRecordStore::filePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    HostLog::error("record store " + path.string() + " is damaged; starting without saved records");
    s.damaged = true;
    return;
  }
  for (auto& [key, value] : doc.items()) {
    if (value.is_string())
      s.values[key] = value.get<std::string>();
    else
      HostLog::warn("record store: entry " + key + " is not a text; ignored");
  }
}

bool save(Store& s) {
  fs::path dir = HostRecordStore::directory();
  fs::path path = HostRecordStore::filePath();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    HostLog::error("record store: cannot create " + dir.string() + ": " + ec.message());
    return false;
  }
  if (s.damaged) {
    // Keep the unreadable file for inspection instead of overwriting it.
    fs::rename(path, fs::path(path).concat(".damaged"), ec);
    s.damaged = false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) doc[key] = value;
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);

  fs::path tmp = fs::path(path).concat(".tmp");
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    HostLog::error("record store: cannot write " + tmp.string());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) fs::rename(tmp, path, ec);
  if (!ok || ec) {
    HostLog::error("record store: writing " + path.string() + " failed");
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

Store& loaded() {
  Store& s = store();
  if (!s.loaded) load(s);
  return s;
}

}  // namespace

std::optional<std::string> HostRecordStore::get(std::string_view key) {
  Store& s = loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

bool HostRecordStore::put(std::string_view key, std::string value) {
  Store& s = loaded();
  s.values[std::string(key)] = std::move(value);
  return save(s);
}

bool HostRecordStore::remove(std::string_view key) {
  Store& s = loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return true;
  s.values.erase(it);
  return save(s);
}

std::filesystem::path HostRecordStore::directory() {
  const Store& s = store();
  if (!s.overrideDir.empty()) return s.overrideDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "torvane";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "torvane";
  return fs::path(".torvane");
}

void HostRecordStore::useDirectory(std::filesystem::path dir) {
  Store& s = store();
  s.overrideDir = std::move(dir);
  s.loaded = false;
  s.values.clear();
  s.damaged = false;
}
