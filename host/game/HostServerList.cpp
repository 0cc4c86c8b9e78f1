// The server list: parsing the list string, the saved choice, and selecting a server.
#include "host/game/HostServerList.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"
#include "host/platform/HostRecordStore.h"
#include "host/text/HostText.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostLog.h"

namespace {

// A whole decimal number in [lo, hi] after trimming; none otherwise.
std::optional<int> parseInt(std::string_view text, int lo, int hi) {
  // std::from_chars skips no leading spaces, so they are trimmed first. It also stops quietly at
  // the first character that is no digit: "80x" reads 80, and only the comparison of end with the
  // text's end turns it down. A number too big for int is reported through ec.
  std::string t = HostText::trim(text);
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

void loadTexts(int8_t language) {
  if (HostHooks::table().loadLanguage) HostHooks::table().loadLanguage(language);
}

}  // namespace

// The last two fields are the text language and the default server, and those before them are
// servers. "A:h1:1000:0,B:h2:2000:1,0,1" has four fields: 0 and 1 are servers, 2 gives language 0
// and 3 makes B the default.
HostServerListData HostServerList::parse(std::string_view list) {
  HostServerListData out;
  std::string whole = HostText::trim(list);
  std::vector<std::string> fields = HostText::split(whole, ",");
  size_t n = fields.size();
  if (n < 2) {
    HostLog::error("server list has fewer than 2 fields; no server read");
    return out;
  }
  for (size_t i = 0; i + 2 < n; ++i) {
    std::vector<std::string> parts = HostText::split(fields[i], ":");
    // An address with a colon of its own splits into more than four parts, so it is skipped too.
    if (parts.size() != 4) {
      HostLog::error("server list: entry " + std::to_string(i) + " is not name:address:port:language; skipped");
      continue;
    }
    auto port = parseInt(parts[2], 1, 32767);
    auto language = parseInt(parts[3], 0, 2);
    if (!port || !language) {
      HostLog::error("server list: entry " + std::to_string(i) + " has a bad port or language; skipped");
      continue;
    }
    out.servers.push_back({HostText::trim(parts[0]), HostText::trim(parts[1]), *port, static_cast<int8_t>(*language)});
  }
  // The range is only what an int8_t holds, so the casts below lose nothing. Whether the default
  // server exists is settled in apply.
  auto textLanguage = parseInt(fields[n - 2], -128, 127);
  auto defaultServer = parseInt(fields[n - 1], -128, 127);
  if (!textLanguage) HostLog::error("server list: bad text language; using 0");
  if (!defaultServer) HostLog::error("server list: bad default server; using 0");
  out.textLanguage = static_cast<int8_t>(textLanguage.value_or(0));
  out.defaultServer = static_cast<int8_t>(defaultServer.value_or(0));
  return out;
}

// The four vectors run in parallel: one index names the same server in each, so they are cleared
// and filled together.
void HostServerList::apply(const HostServerListData& data) {
  names.clear(), addresses.clear(), ports.clear(), languages.clear();
  for (int& c : countByLanguage) c = 0;
  for (const auto& s : data.servers) {
    names.push_back(s.name);
    addresses.push_back(s.address);
    ports.push_back(s.port);
    languages.push_back(s.language);
    if (s.language >= 0 && s.language < 3) ++countByLanguage[s.language];
  }
  // Must follow the filling of names, which hasSelection measures. A default outside the list
  // becomes 0; with an empty list the index is 0 as well, but hasSelection stays false.
  selectedIndex = data.defaultServer;
  if (!hasSelection()) selectedIndex = 0;
}

// Each server ends with a comma, so the two closing numbers follow directly; without servers the
// result is still two fields, such as "0,0". Names and addresses that came from parse hold no
// comma or colon, so they split back the same way.
std::string HostServerList::format(const HostServerListData& data) {
  std::string out;
  for (const HostServerEntry& e : data.servers)
    out += e.name + ":" + e.address + ":" + std::to_string(e.port) + ":" + std::to_string(e.language) + ",";
  return out + std::to_string(data.textLanguage) + "," + std::to_string(data.defaultServer);
}

// Saved A, B and built-in B, C give A, B, C, with the saved text language and default server. A
// built-in server that matches by name alone is not added, so the saved address and port stay in
// use.
HostServerListData HostServerList::merge(HostServerListData saved, const HostServerListData& builtIn) {
  const size_t savedCount = saved.servers.size();
  for (const HostServerEntry& b : builtIn.servers) {
    auto same = [&b](const HostServerEntry& e) {
      return e.name == b.name || (e.address == b.address && e.port == b.port);
    };
    if (std::none_of(saved.servers.begin(), saved.servers.end(), same)) saved.servers.push_back(b);
  }
  if (saved.servers.size() > savedCount)
    HostLog::info("server list: " + std::to_string(saved.servers.size() - savedCount) +
                  " built-in server(s) added to the saved list");
  return saved;
}

void HostServerList::start() {
  std::string list = builtInList;
  HostServerListData data = parse(list);
  // With nothing saved, or the same text saved, there is nothing to merge and the built-in list
  // stands.
  if (auto saved = HostRecordStore::get(kListKey); saved && *saved != builtInList) {
    HostServerListData old = parse(*saved);
    if (old.servers.empty()) {
      // A garbled saved list is of no use; the built-in one takes its place.
      HostLog::error("saved server list holds no server; using the built-in list");
    } else {
      // The player's list of an older run, which may lack servers the build has added since.
      const size_t savedCount = old.servers.size();
      // The saved count has to be taken before this line, since old is moved from here. If nothing
      // was added, the saved text is kept as it was; otherwise it is written anew from the merged
      // servers.
      data = merge(std::move(old), data);
      list = data.servers.size() == savedCount ? *saved : format(data);
    }
  }
  HostRecordStore::put(kListKey, list);
  apply(data);
  // Only after apply, which fills names and resets the selection to the default. With no servers
  // the upper bound is -1, so no saved index is accepted.
  if (auto saved = HostRecordStore::get(kSelectKey)) {
    auto index = parseInt(*saved, 0, static_cast<int>(names.size()) - 1);
    if (index)
      selectedIndex = *index;
    else
      HostLog::warn("saved server choice " + *saved + " is not in the list; using the default server");
  }
  loadTexts(data.textLanguage);
}

void HostServerList::selectServer() {
  if (!hasSelection()) {
    HostLog::error("select server: index " + std::to_string(selectedIndex) + " is not in the list");
    return;
  }
  size_t i = static_cast<size_t>(selectedIndex);
  // The caption is fetched before any reload below, so it is in the language loaded until now.
  HostCanvas::showWaitDialog(HostTexts::get(HostTextId::CONNECTING));
  HostRecordStore::put(kSelectKey, std::to_string(selectedIndex));
  // Without the currentLanguage hook the loaded language is unknown, so the texts are loaded again
  // to be sure.
  if (!HostHooks::table().currentLanguage || HostHooks::table().currentLanguage() != languages[i])
    loadTexts(languages[i]);
  // Last, so that the choice is stored and the texts requested before the connection is changed.
  // An empty std::function would throw if called.
  if (onSelectServer) onSelectServer();
}
