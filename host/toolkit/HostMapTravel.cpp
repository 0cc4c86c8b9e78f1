// The map-travel engine.
#include "host/toolkit/HostMapTravel.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <nlohmann/json.hpp>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostMessage.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

namespace {

constexpr int kEdge = 60, kEdgeTarget = 15, kMiddleTarget = 30;
constexpr int kMaxMapId = 4096;  // ids above are not put in the host's name table (it is indexed by id)

int targetX(const HostWaypoint& w) {
  int width = HostTileMap::pixelWidth;
  if (w.maxX < kEdge) return kEdgeTarget;
  if (w.minX > width - kEdge) return width - kEdgeTarget;
  return std::min<int>(w.minX + kMiddleTarget, w.maxX);
}

// The exit of the current map that leads to next: the one the host marks with it, else the exit at
// the same position as in the world's description.
const HostWaypoint* exitTo(int next) {
  for (const HostWaypoint& w : HostTileMap::waypoints)
    if (w.destMapId == next) return &w;
  const auto& d = HostMapTravel::data;
  auto it = d.indexOf.find(HostTileMap::mapID);
  if (it == d.indexOf.end()) return nullptr;
  const std::vector<int>& exits = d.world.maps[it->second].exits;
  for (size_t k = 0; k < exits.size(); ++k) {
    if (exits[k] != next) continue;
    if (k < HostTileMap::waypoints.size() && HostTileMap::waypoints[k].destMapId < 0) return &HostTileMap::waypoints[k];
  }
  return nullptr;
}

// The bag slot of a usable capsule: the VIP one first, then the normal one, as the settings allow.
int capsuleSlot() {
  HostCharacter* me = HostCharacter::me();
  if (!me) return -1;
  const HostWorld& w = HostMapTravel::data.world;
  auto find = [&](int templateId) {
    if (templateId < 0) return -1;
    for (const HostItemPtr& it : me->bag)
      if (it && it->template_ && it->template_->id == templateId && it->quantity > 0) return it->bagIndex;
    return -1;
  };
  if (HostMapTravel::flags.isUseCapsuleVip)
    if (int s = find(w.capsuleVipItemId); s >= 0) return s;
  if (HostMapTravel::flags.isUseCapsuleNormal)
    if (int s = find(w.capsuleNormalItemId); s >= 0) return s;
  return -1;
}

}  // namespace

// [SECTION] World description

std::optional<HostWorld> HostWorld::fromJson(std::string_view json) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    HostLog::error("world description: not a JSON object");
    return std::nullopt;
  }
  HostWorld w;
  if (auto it = doc.find("maps"); it != doc.end() && it->is_array()) {
    for (const auto& e : *it) {
      try {
        HostWorldMap m;
        m.id = e.at("id").get<int>();
        m.name = HostText::sanitizeUtf8(e.value("name", std::string()));
        // An exit is a destination id, or an object whose "to" is one (the map content's form).
        if (auto ex = e.find("exits"); ex != e.end()) {
          for (const auto& x : ex->get<std::vector<nlohmann::json>>())
            m.exits.push_back(x.is_object() ? x.at("to").get<int>() : x.get<int>());
        }
        w.maps.push_back(std::move(m));
      } catch (const nlohmann::json::exception& ex) {
        HostLog::warn(std::string("world description: bad map entry skipped: ") + ex.what());
      }
    }
  }
  try {
    if (auto it = doc.find("capsuleMaps"); it != doc.end()) w.capsuleMaps = it->get<std::vector<int>>();
    w.capsuleVipItemId = doc.value("capsuleVipItemId", -1);
    w.capsuleNormalItemId = doc.value("capsuleNormalItemId", -1);
    if (auto t = doc.find("magicTree"); t != doc.end() && t->is_object()) w.beanItemId = t->value("beanItemId", -1);
  } catch (const nlohmann::json::exception& ex) {
    HostLog::warn(std::string("world description: bad capsule data ignored: ") + ex.what());
  }
  return w;
}

// [SECTION] Map data

void HostMapTravel::setWorld(HostWorld world) {
  data.world = std::move(world);
  data.worldPending = true;
  data.isLoading = true;
}

void HostMapTravelData::beginCapsuleWait() {
  waitingCapsuleList = true;
  capsuleListReady = false;
  capsuleUsedAtMs = HostClock::nowMillis();
  isLoading = true;
}

int HostMapTravelData::mapIdOfName(const std::string& name) const {
  std::string key = HostText::toLower(HostText::trim(name));
  for (const HostWorldMap& m : world.maps)
    if (HostText::toLower(HostText::trim(m.name)) == key) return m.id;
  return -1;
}

void HostMapTravelData::update() {
  if (worldPending) {
    worldPending = false;
    indexOf.clear();
    for (size_t i = 0; i < world.maps.size(); ++i) {
      if (!indexOf.emplace(world.maps[i].id, i).second)
        HostLog::warn("world description: map " + std::to_string(world.maps[i].id) + " given twice; first kept");
    }
    // The host's map-name table (boss lines, map look-ups) learns the names it does not have yet.
    auto& names = HostModTools::mapNames;
    for (const HostWorldMap& m : world.maps) {
      if (m.id < 0 || m.id >= kMaxMapId) continue;
      if (names.size() <= static_cast<size_t>(m.id)) names.resize(static_cast<size_t>(m.id) + 1);
      if (names[static_cast<size_t>(m.id)].empty()) names[static_cast<size_t>(m.id)] = m.name;
    }
  }
  if (waitingCapsuleList) {
    if (!HostMapTravel::flags.isShowPanelMapTrans) {
      if (HostClock::nowMillis() - capsuleUsedAtMs <= HostMapTravel::kCapsuleListTimeoutMs) return;
      // The list never came: stop waiting, and let a late list be shown to the player.
      HostLog::warn("map travel: no map-transport list after using a capsule");
      waitingCapsuleList = false;
      HostMapTravel::flags.isShowPanelMapTrans = true;
      capsuleEntries.clear();
      capsuleListReady = true;
    } else {
      waitingCapsuleList = false;
      capsuleEntries.clear();
      if (HostCanvas::panel) {
        for (const std::string& entry : HostCanvas::panel->mapNames) {
          if (HostText::startsWith(entry, HostMapTravel::kReturnEntryPrefix))
            capsuleEntries.push_back(HostMapTravel::flags.idMapCapsuleReturn);
          else
            capsuleEntries.push_back(mapIdOfName(entry));
        }
      }
      capsuleListReady = true;
    }
  }
  isLoading = false;
}

int HostMapTravelData::mapIdFromPanel(const std::string& entry) {
  size_t open = entry.find('[');
  if (open == std::string::npos) return -1;
  std::string rest = HostText::trim(HostText::replaceAll(entry.substr(open + 1), "]", ""));
  int id = -1;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
  if (ec != std::errc() || p != rest.data() + rest.size()) return -1;
  return id;
}

// [SECTION] Journey

namespace {

// A journey's map change shows the host's please-wait, as the player's own change through an exit
// does: the player sees the journey wait for the next map the same way. It does not hold the journey
// up (the game screen's update, where the journey steps, runs under a dialog; only the keys wait),
// the next map or the journey's end closes it, and it never takes the place of another dialog, so a
// question the player is answering stays.
void showChangeWait() {
  if (!HostCanvas::currentDialog || HostCanvas::pleaseWaitShown()) HostCanvas::showPleaseWait();
}

}  // namespace

std::vector<int> HostMapTravel::findWay(int from, int to) {
  if (!data.indexOf.count(from) || !data.indexOf.count(to)) return {};
  if (from == to) return {from};
  std::unordered_map<int, int> parent{{from, from}};
  std::deque<int> queue{from};
  while (!queue.empty()) {
    int m = queue.front();
    queue.pop_front();
    for (int next : data.world.maps[data.indexOf.at(m)].exits) {
      if (!data.indexOf.count(next) || parent.count(next)) continue;
      parent[next] = m;
      if (next == to) {
        std::vector<int> way{to};
        for (int at = to; at != from;) way.push_back(at = parent[at]);
        std::reverse(way.begin(), way.end());
        return way;
      }
      queue.push_back(next);
    }
  }
  return {};
}

bool HostMapTravel::useCapsuleIfShorter(int here, size_t walkLength) {
  if (capsuleRefused_) return false;
  int slot = capsuleSlot();
  if (slot < 0) return false;
  // Maps to walk after the capsule, plus the capsule's own step.
  size_t best = 0;
  int bestMap = -1;
  for (int c : data.world.capsuleMaps) {
    if (c == here) continue;
    std::vector<int> rest = findWay(c, destination);
    if (rest.empty()) continue;
    if (bestMap < 0 || rest.size() < best) best = rest.size(), bestMap = c;
  }
  if (bestMap < 0) return false;
  // A way of n maps takes n - 1 steps; the capsule's way takes its walk's steps plus its own.
  bool shorter = walkLength == 0 || best < walkLength - 1;
  if (!shorter) return false;
  capsuleTarget_ = bestMap;
  flags.isShowPanelMapTrans = false;
  HostRequests::instance().useItem(0, 1, slot, -1);
  data.beginCapsuleWait();
  return true;
}

void HostMapTravel::onServerInfo(std::string_view text) {
  if (waitFromMap_ < 0) return;
  auto in = [text](const auto& table) { return std::find(table.begin(), table.end(), text) != table.end(); };
  if (stepWasCapsule_ ? in(kCapsuleRefusalTexts) : in(kRefusalTexts)) waitRefused_ = true;
}

void HostMapTravel::awaitStep(int here, int64_t now) {
  waitFromMap_ = here;
  waitSinceMs_ = now;
  waitLogin_ = HostGameMessages::logins;
  waitRefused_ = false;
}

void HostMapTravel::update() {
  if (!flags.isXmapRunning || data.isLoading || HostCharacter::isLoadingMap) return;
  HostCharacter* me = HostCharacter::me();
  if (!me) return;
  int here = HostTileMap::mapID;
  int64_t now = HostClock::nowMillis();
  if (waitFromMap_ >= 0) {
    if (here == waitFromMap_ && now - waitSinceMs_ < kMapChangeTimeoutMs) return;
    // On one live login a request is never lost: until the server refuses it, it may still be taken,
    // however slow the answer, whatever else comes meanwhile. Asked again, the change could be applied
    // twice, the second time on the map the first led to. A new login (after a lost connection) has
    // the server's own map: the journey goes on from there.
    const bool sameLogin = waitLogin_ == HostGameMessages::logins;
    if (here == waitFromMap_ && sameLogin && !waitRefused_) {
      if (now - waitSinceMs_ < kMapChangeGiveUpMs) return;
      HostLog::warn("map travel: the map change from map " + std::to_string(here) + " was not answered in " +
                    std::to_string(kMapChangeGiveUpMs / 1000) + " s; the journey gives up");
      HostInfo::addTopInfo(kNoWayText);
      finish();
      return;
    }
    if (here != waitFromMap_ || !waitRefused_) {
      failedChanges_ = 0;
    } else if (stepWasCapsule_) {
      // A capsule that did not take the character anywhere is not used again on this journey.
      capsuleRefused_ = true;
    } else if (++failedChanges_ >= kMaxFailedChanges) {
      HostLog::warn("map travel: " + std::to_string(failedChanges_) + " map changes from map " + std::to_string(here) +
                    " refused or unanswered; the journey gives up");
      HostInfo::addTopInfo(kNoWayText);
      finish();
      return;
    }
    waitFromMap_ = -1;  // arrived on a new map, or the change did not happen: plan from here
  }
  stepWasCapsule_ = false;
  if (here == destination) {
    finish();
    return;
  }
  if (data.capsuleListReady) {
    data.capsuleListReady = false;
    auto it = std::find(data.capsuleEntries.begin(), data.capsuleEntries.end(), capsuleTarget_);
    capsuleTarget_ = -1;
    if (it != data.capsuleEntries.end()) {
      saveCapsuleReturnMap();
      HostRequests::instance().requestMapSelect(static_cast<int>(it - data.capsuleEntries.begin()));
      showChangeWait();
      stepWasCapsule_ = true;
      awaitStep(here, now);
      return;
    }
    capsuleRefused_ = true;
  }
  std::vector<int> way = findWay(here, destination);
  if (useCapsuleIfShorter(here, way.size())) return;
  const HostWaypoint* exit = way.size() >= 2 ? exitTo(way[1]) : nullptr;
  if (!exit) {
    if (!way.empty()) HostLog::warn("map travel: the current map has no exit to map " + std::to_string(way[1]));
    HostInfo::addTopInfo(kNoWayText);
    finish();
    return;
  }
  HostModTools::moveTo(targetX(*exit), exit->maxY);
  if (exit->isOffline)
    HostRequests::instance().getMapOffline();
  else
    HostRequests::instance().requestChangeMap();
  showChangeWait();
  awaitStep(here, now);
}

void HostMapTravel::resetJourney() {
  destination = -1;
  waitFromMap_ = -1;
  capsuleTarget_ = -1;
  capsuleRefused_ = false;
  stepWasCapsule_ = false;
  failedChanges_ = 0;
  data.waitingCapsuleList = false;
  data.capsuleListReady = false;
  if (data.isLoading && !data.worldPending) data.isLoading = false;
}

void HostMapTravel::finish() {
  // A journey that ends (refused, given up, arrived) leaves no wait of its own standing; the call
  // without a journey (a refusal text) leaves the player's own wait to its time.
  if (flags.isXmapRunning) HostCanvas::endPleaseWait();
  flags.isXmapRunning = false;
  resetJourney();
  if (HostCanvas::panel) HostCanvas::panel->hideNow();
}

void HostMapTravel::startRunToMap(int id) {
  resetJourney();
  destination = id;
  flags.isXmapRunning = true;
}

void HostMapTravel::saveCapsuleReturnMap() { flags.idMapCapsuleReturn = HostTileMap::mapID; }

// [SECTION] Panel lists

void HostMapTravel::showDestinations() {
  HostPanel* panel = HostCanvas::panel;
  if (!panel) return;
  panel->mapNames.clear();
  for (const HostWorldMap& m : data.world.maps) panel->mapNames.push_back(m.name + " [" + std::to_string(m.id) + "]");
  flags.isMapTransAsXmap = true;
  panel->setTypeMapTrans();
  panel->show();
}

void HostMapTravel::storeMapTransList(HostMessage& msg) {
  HostReader& r = msg.reader();
  int count = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(count), 2, "map-transport names");  // an empty name: its length
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.push_back(HostText::sanitizeUtf8(r.readUTF()));
  if (!HostCanvas::panel) {
    HostLog::warn("map-transport list dropped: no side panel");
    return;
  }
  HostCanvas::panel->mapNames = std::move(names);
}
