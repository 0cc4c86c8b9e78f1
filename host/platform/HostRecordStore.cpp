// The record store: a JSON object of text values behind a checksummed first line, in one file that
// every change replaces atomically and durably.
#include "host/platform/HostRecordStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "host/util/HostChecksummedFile.h"
#include "host/util/HostLog.h"

namespace {

namespace fs = std::filesystem;

struct Store {
  bool loaded = false;
  bool damaged = false;  // the file on disk is unreadable and could not be moved aside yet
  bool current = false;  // the file on disk holds exactly values, in the current format
  std::string damage;    // why the last read found the file damaged
  fs::path overrideDir;
  std::map<std::string, std::string, std::less<>> values;
};

Store& store() {
  static Store s;
  return s;
}

void step(int s) {
  if (HostRecordStore::onSaveStep) HostRecordStore::onSaveStep(s);
}

std::string tempPrefix() { return std::string(HostRecordStore::kFileName) + ".tmp."; }

// The body of a file in the current format, or an error text. A file of the earlier format (a bare
// JSON object, written before the checksum existed) is taken as it stands.
bool splitFile(const std::string& file, std::string_view& body, std::string& why) {
  return HostChecksummedFile::split(file, HostRecordStore::kMagic, "record", body, why);
}

// Temp files of writers that were killed before their rename; a live process's own is left alone.
void removeStaleTemps(const fs::path& dir) {
  std::error_code ec;
  const std::string prefix = tempPrefix();
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    if (pid > 0 && pid != ::getpid() && errno == EPERM) continue;  // alive, another user's
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

// Moves an unreadable file aside so that the next save does not destroy what may still be recovered.
void keepAside(Store& s, const fs::path& path) {
  fs::path aside = fs::path(path).concat(".damaged");
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    HostLog::error("record store: cannot move the damaged " + path.string() + " aside: " + ec.message());
    s.damaged = true;
    return;
  }
  s.damaged = false;
  HostLog::error("record store " + path.string() + " is damaged (" + s.damage + "); kept as " + aside.string() +
                 ", saved records start from their defaults");
}

void load(Store& s) {
  s.loaded = true;
  s.values.clear();
  s.damaged = false;
  s.current = false;
  s.damage.clear();
  fs::path path = HostRecordStore::filePath();
  std::error_code ec;
  removeStaleTemps(HostRecordStore::directory());
  if (!fs::exists(path, ec)) return;
  auto size = fs::file_size(path, ec);
  std::string file;
  if (ec) {
    s.damage = "cannot read its size: " + ec.message();
  } else if (size > HostRecordStore::kMaxFileBytes) {
    s.damage = "the file has " + std::to_string(size) + " bytes";
  } else {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (!in) s.damage = "cannot read it";
    file = buf.str();
  }
  std::string_view body;
  nlohmann::json doc;
  if (s.damage.empty() && splitFile(file, body, s.damage)) {
    doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) s.damage = "the body is not a JSON object";
  }
  if (!s.damage.empty()) {
    keepAside(s, path);
    return;
  }
  bool dropped = false;
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      s.values[key] = value.get<std::string>();
    } else {
      HostLog::warn("record store: entry " + key + " is not a text; ignored");
      dropped = true;
    }
  }
  s.current = !dropped && file.rfind(HostRecordStore::kMagic, 0) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// fsync of a folder, so that a rename in it survives a power loss.
bool syncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool save(Store& s) {
  s.current = false;
  fs::path dir = HostRecordStore::directory();
  fs::path path = HostRecordStore::filePath();
  std::error_code ec;
  if (fs::create_directories(dir, ec) && dir.has_parent_path()) syncFolder(dir.parent_path());
  if (ec) {
    HostLog::error("record store: cannot create " + dir.string() + ": " + ec.message());
    return false;
  }
  if (s.damaged) keepAside(s, path);  // a second try; when it fails again the file is replaced

  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) doc[key] = value;
  std::string body = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string header = HostChecksummedFile::header(HostRecordStore::kMagic, body);

  // A temp file of this process: two clients saving at once never write into one file.
  fs::path tmp = dir / (tempPrefix() + std::to_string(::getpid()));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    HostLog::error("record store: cannot write " + tmp.string() + ": " + std::strerror(errno));
    return false;
  }
  step(HostRecordStore::kTempCreated);
  bool ok = writeAll(fd, header);
  step(HostRecordStore::kHeaderWritten);
  ok = ok && writeAll(fd, body);
  step(HostRecordStore::kBodyWritten);
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  step(HostRecordStore::kTempSynced);
  if (ok) fs::rename(tmp, path, ec);
  if (!ok || ec) {
    HostLog::error("record store: writing " + path.string() + " failed" + (ec ? ": " + ec.message() : ""));
    fs::remove(tmp, ec);
    return false;
  }
  step(HostRecordStore::kRenamed);
  // The new file is whole either way; only its survival of a power loss is in doubt.
  if (!syncFolder(dir)) HostLog::warn("record store: cannot flush the folder " + dir.string());
  step(HostRecordStore::kFolderSynced);
  s.current = true;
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
  // Every start puts the server list it read: a file that already says so is not written (and
  // fsynced twice) again.
  if (auto it = s.values.find(key); s.current && it != s.values.end() && it->second == value) return true;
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

std::string HostRecordStore::damage() { return loaded().damage; }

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
  s.current = false;
  s.damage.clear();
}
