// Saving and loading the dev server's state.
#include "server/ServerSave.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "host/util/HostChecksummedFile.h"

using nlohmann::json;

namespace {

// A saved whole number of type T. A fraction, a text or a number beyond T makes the save unusable:
// converting such a number is undefined.
template <typename T>
T whole(const json& v) {
  // The unsigned test comes before the conversion: 2^63 is a valid JSON integer, but get<int64_t>
  // would turn it negative and the range check below would then judge the wrong number.
  if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{INT64_MAX}))
    throw std::runtime_error("saved value " + v.dump().substr(0, 40) + " is not a whole number");
  const int64_t n = v.get<int64_t>();
  // For T = int, 3000000000 is refused here instead of being cut by the cast. For int64_t the test
  // passes every value.
  if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
    throw std::runtime_error("saved number " + std::to_string(n) + " out of range");
  return static_cast<T>(n);
}

json itemJson(const ServerItem& it) {
  json o = {{"templateId", it.templateId}, {"quantity", it.quantity}, {"info", it.info}, {"content", it.content}};
  json opts = json::array();
  // Options are saved as [id, value] pairs in an array, which keeps their order and allows the
  // same id twice; itemFrom reads them back by position.
  for (const auto& [id, p] : it.options) opts.push_back({id, p});
  o["options"] = std::move(opts);
  return o;
}

ServerItem itemFrom(const json& o) {
  ServerItem it;
  it.templateId = whole<int>(o.at("templateId"));
  it.quantity = whole<int>(o.at("quantity"));
  // The template id limit matches the 16-bit field in which writeItem sends it, and a stack holds
  // at least one piece.
  if (it.templateId < 0 || it.templateId > 32767 || it.quantity < 1) throw std::runtime_error("bad saved item");
  // A missing info, content or options field is read as empty; templateId and quantity are
  // required, since at() throws without them.
  it.info = o.value("info", std::string());
  it.content = o.value("content", std::string());
  for (const json& p : o.value("options", json::array())) {
    int id = whole<int>(p.at(0));
    if (id < 0 || id > 255) throw std::runtime_error("bad saved option");
    it.options.emplace_back(id, whole<int>(p.at(1)));
  }
  return it;
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void step(int s) {
  // Calling an empty std::function throws, so the hook is tested first.
  if (ServerSave::onSaveStep) ServerSave::onSaveStep(s);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal may interrupt the call before anything is written; that is no failure, and the same
    // bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take only part of the bytes: if 4096 of 10000 are taken, the next round offers the
    // remaining 5904.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The body of a save file, or false with why set.
bool splitFile(const std::string& file, std::string_view& body, std::string& why) {
  return HostChecksummedFile::split(file, ServerSave::kMagic, "save", body, why);
}

}  // namespace

json ServerSave::toJson(const ServerCharacter& c) {
  json bag = json::array();
  for (size_t i = 0; i < c.bag.size(); ++i)
    if (c.bag[i]) {
      json it = itemJson(*c.bag[i]);
      // Empty slots are not saved, so each item records its own index. Items in slots 0 and 5 make
      // two records, and loading puts them back with the gap between them.
      it["slot"] = i;
      bag.push_back(std::move(it));
    }
  json claimed = json::array();
  // The key is a pair of tab id and milestone id, which a JSON object cannot use as a key, so each
  // claim becomes a triple with its count last.
  for (const auto& [key, times] : c.claimed) claimed.push_back({key.first, key.second, times});
  return {{"charId", c.charId},
          {"level", c.level},
          {"mainTaskId", c.mainTaskId},
          {"hp", c.hp},
          {"hpMax", c.hpMax},
          {"mp", c.mp},
          {"mpMax", c.mpMax},
          {"gem", c.gem},
          {"gemLocked", c.gemLocked},
          {"coin", c.coin},
          {"topUp", c.topUp},
          {"coinSpent", c.coinSpent},
          {"map", c.map},
          {"zone", c.zone},
          {"x", c.x},
          {"y", c.y},
          {"bagSize", c.bagSize},
          {"bag", std::move(bag)},
          {"claimed", claimed},
          {"loginDays", c.loginDays},
          {"lastLoginDay", c.lastLoginDay},
          {"treeBeans", c.treeBeans},
          {"treeGrownAtMs", c.treeGrownAtMs},
          {"capsuleReturnMap", c.capsuleReturnMap},
          {"exp", c.exp},
          {"clanRole", c.clanRole},
          {"tutorialStep", c.tutorialStep}};
}

void ServerSave::fromJson(const json& j, ServerCharacter& c) {
  // Working on a copy means that a throw anywhere below leaves c untouched, and that fields the
  // save does not hold, such as the name, keep the values c already has.
  ServerCharacter n = c;  // all or nothing
  n.level = whole<int>(j.at("level"));
  n.mainTaskId = whole<int>(j.at("mainTaskId"));
  n.hpMax = whole<int>(j.at("hpMax"));
  n.hp = whole<int>(j.at("hp"));
  n.mpMax = whole<int>(j.at("mpMax"));
  n.mp = whole<int>(j.at("mp"));
  n.gem = whole<int64_t>(j.at("gem"));
  n.gemLocked = whole<int64_t>(j.at("gemLocked"));
  n.coin = whole<int64_t>(j.at("coin"));
  n.topUp = whole<int64_t>(j.at("topUp"));
  n.coinSpent = whole<int64_t>(j.at("coinSpent"));
  n.map = whole<int>(j.at("map"));
  n.zone = whole<int>(j.at("zone"));
  n.x = whole<int>(j.at("x"));
  n.y = whole<int>(j.at("y"));
  n.bagSize = whole<int>(j.at("bagSize"));
  n.loginDays = whole<int>(j.at("loginDays"));
  n.lastLoginDay = whole<int64_t>(j.at("lastLoginDay"));
  // Saved by later versions only.
  if (j.contains("treeBeans")) n.treeBeans = std::clamp(whole<int>(j.at("treeBeans")), 0, 255);
  // A field absent from the save keeps the value from c, where at() alone would throw and make an
  // older save unusable.
  if (j.contains("treeGrownAtMs")) n.treeGrownAtMs = whole<int64_t>(j.at("treeGrownAtMs"));
  if (j.contains("capsuleReturnMap")) n.capsuleReturnMap = whole<int>(j.at("capsuleReturnMap"));
  if (j.contains("clanRole")) n.clanRole = std::clamp(whole<int>(j.at("clanRole")), -1, 2);
  if (j.contains("tutorialStep")) n.tutorialStep = std::clamp(whole<int>(j.at("tutorialStep")), 0, 127);
  if (j.contains("exp")) n.exp = std::max<int64_t>(0, whole<int64_t>(j.at("exp")));
  // These checks come before the lines that rely on them: std::clamp needs a maximum not below its
  // minimum, and bagSize sets the size of the bag.
  if (n.level < 1 || n.level > 1000 || n.bagSize < 1 || n.bagSize > 255 || n.hpMax < 1 || n.mpMax < 1 || n.gem < 0 ||
      n.gemLocked < 0 || n.coin < 0)
    throw std::runtime_error("saved character " + std::to_string(c.charId) + " out of range");
  n.hp = std::clamp(n.hp, 0, n.hpMax);
  n.mp = std::clamp(n.mp, 0, n.mpMax);
  // Every slot starts empty, so nothing from the old bag survives. With a bagSize of 20 the valid
  // slots are 0 to 19; if two records name one slot, the later one stays.
  n.bag.assign(static_cast<size_t>(n.bagSize), std::nullopt);
  for (const json& it : j.at("bag")) {
    int slot = whole<int>(it.at("slot"));
    if (slot < 0 || slot >= n.bagSize) throw std::runtime_error("saved bag slot out of range");
    n.bag[static_cast<size_t>(slot)] = itemFrom(it);
  }
  n.claimed.clear();
  for (const json& p : j.at("claimed")) n.claimed[{whole<int>(p.at(0)), whole<int>(p.at(1))}] = whole<int>(p.at(2));
  // Reached only when every field has been read and checked.
  c = std::move(n);
}

bool ServerSave::write(const std::string& path, const json& state, std::string& error) {
  // A temp file of this process: two servers given the same save never write into one file.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  // The replace handler puts a substitute character where a string holds invalid UTF-8; the
  // default would throw and no save would be written.
  const std::string body = state.dump(1, ' ', false, json::error_handler_t::replace);
  const std::string header = HostChecksummedFile::header(kMagic, body);
  // Mode 0600 lets only the owner read and write the save. O_TRUNC clears what an earlier attempt
  // with the same process id may have left.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errnoText("cannot create " + tmp);
    return false;
  }
  step(kTempCreated);
  bool ok = writeAll(fd, header);
  step(kHeaderWritten);
  ok = ok && writeAll(fd, body);
  step(kBodyWritten);
  if (!ok) error = errnoText("cannot write " + tmp);
  // The data must be on disk before the rename makes it the save file.
  if (ok && ::fsync(fd) != 0) ok = false, error = errnoText("cannot flush " + tmp);
  // The descriptor is closed on failure too, but a close error is reported only if nothing failed
  // before, so the first cause is kept.
  if (::close(fd) != 0 && ok) ok = false, error = errnoText("cannot close " + tmp);
  step(kTempSynced);
  // The temp file lies in the same folder as path, so rename replaces the save in one step: a
  // reader finds either the old file or the new one.
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false, error = errnoText("cannot replace " + path);
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  step(kRenamed);
  // The rename itself lives in the folder: flush it too, or a power cut may bring the old file back.
  const size_t slash = path.find_last_of('/');
  // Gives "." for save.json, "/" for /save.json and "data" for data/save.json.
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  step(kFolderSynced);
  return true;
}

std::optional<json> ServerSave::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string file = ss.str();
  // Only a view, so the string it is cut from must live until the parse is done.
  std::string_view body;
  if (!splitFile(file, body, error)) {
    error = path + ": " + error;
    return json();  // null: an error, unlike a missing file
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // catches together with valid JSON that is not an object.
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + ": not a JSON object";
    return json();
  }
  return doc;
}

void ServerSave::removeStaleTemps(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string prefix = p.filename().string() + ".tmp.";
  std::error_code ec;
  // A folder that cannot be listed sets ec and ends the loop; the cleanup is then skipped without
  // an error.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only asks whether the process exists, and EPERM means that it does but belongs to
    // another user. A file with this process's own id counts as left by an earlier process with
    // that id, so this must not run during a write of the same save.
    if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

bool ServerSave::keepAside(const std::string& path, std::string& error) {
  const std::string aside = path + ".damaged";
  // rename replaces an existing target, so only the latest damaged file is kept.
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    error = errnoText("cannot rename " + path + " to " + aside);
    return false;
  }
  return true;
}
