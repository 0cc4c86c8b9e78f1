// A small test world and a stand-in for the server's side of map changes: maps with exits at their
// edges, the capsule's list, and the map loads that follow the requests the client sends.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostModTools.h"
#include "tests/automation/AutomationTestHost.h"

class TravelWorld {
 public:
  static constexpr int kWidth = 480;  // px of every test map
  static constexpr int kGroundY = 240;

  // Maps 1-2-3-4-5 in a row (each linked to its neighbours), and 9 alone. The capsule offers 5.
  static HostWorld chain() {
    HostWorld w;
    w.maps = {{1, "Làng A", {2}},   {2, "Đồi B", {1, 3}}, {3, "Rừng C", {2, 4}},
              {4, "Núi D", {3, 5}}, {5, "Thành E", {4}},  {9, "Đảo Xa", {}}};
    w.capsuleMaps = {5};
    w.capsuleVipItemId = 901;
    w.capsuleNormalItemId = 900;
    return w;
  }

  // Two ways between 11 and 16: the short one over 12, the long one over 13, 14 and 15. The exits of
  // 11 come in the given order and 16 lists the long way first, so a search that follows the first
  // exit deep takes the long way in one of the orders. No capsule map.
  static HostWorld branching(std::vector<int> exitsOfStart) {
    HostWorld w;
    w.maps = {{11, "Làng Lá Phong", std::move(exitsOfStart)},
              {12, "Đồi Cỏ Xanh", {11, 16}},
              {13, "Rừng Sương Mù", {11, 14}},
              {14, "Bến Cảng Gió", {13, 15}},
              {15, "Đảo Mây Trắng", {14, 16}},
              {16, "Vịnh San Hô", {15, 12}}};
    w.capsuleVipItemId = 901;
    w.capsuleNormalItemId = 900;
    return w;
  }

  explicit TravelWorld(AutomationTestHost& host, HostWorld w = chain(), bool markExits = true)
      : host_(host), world_(std::move(w)), markExits_(markExits) {
    HostMapTravel::setWorld(world_);
    HostTileMap::setSize(kWidth / HostTileMap::TILE_SIZE, 15);
  }

  // Puts the character on a map, as the server's map load does.
  void load(int id) {
    const HostWorldMap* m = find(id);
    HostTileMap::mapID = id;
    HostTileMap::zoneID = 0;
    HostTileMap::mapName = m ? m->name : "?";
    HostTileMap::waypoints.clear();
    if (m) {
      for (size_t k = 0; k < m->exits.size(); ++k) {
        HostWaypoint wp;
        // The first exit at the left edge, the second at the right edge, the others in the middle.
        int minX = k == 0 ? 0 : k == 1 ? kWidth - 40 : 200;
        wp.minX = static_cast<int16_t>(minX);
        wp.maxX = static_cast<int16_t>(minX + 40);
        wp.minY = kGroundY - 40;
        wp.maxY = kGroundY;
        wp.destMapId = markExits_ ? m->exits[k] : -1;
        HostTileMap::waypoints.push_back(wp);
      }
    }
    HostCharacter::me()->x = kWidth / 2;
    HostCharacter::me()->y = kGroundY;
    HostCanvas::endPleaseWait();  // as the map information does
    ++loads;
    visited.push_back(id);
  }

  // The server's answers to what was sent since the last call: a map change through the exit the
  // character stands in, the capsule's list after a capsule use, the chosen capsule destination.
  void serve() {
    auto& sent = host_.connection.sent;
    for (; served_ < sent.size(); ++served_) {
      const auto& s = sent[served_];
      if (s.cmd == HostCmd::CHANGE_MAP && refuseChanges) {
        sendInfo(HostMapTravel::kRefusalTexts[0]);
      } else if (s.cmd == HostCmd::CHANGE_MAP && !holdChanges) {
        for (const HostWaypoint& wp : HostTileMap::waypoints) {
          int x = HostCharacter::me()->x;
          if (x >= wp.minX && x <= wp.maxX) {
            load(exitTarget(wp));
            break;
          }
        }
      } else if (s.cmd == HostCmd::ITEM_USE && sendCapsuleList) {
        sendList(capsuleList);
      } else if (s.cmd == HostCmd::MAP_SELECT && !s.payload.empty() && !holdSelects) {
        size_t index = s.payload[0];
        if (index < capsuleList.size()) {
          const std::string& e = capsuleList[index];
          int id = HostMapTravel::data.mapIdOfName(e);
          if (e.rfind("Về chỗ cũ: ", 0) == 0) id = HostMapTravel::flags.idMapCapsuleReturn;
          load(id);
        }
      }
    }
  }

  // A line of the server's (-25), as a refusal comes, read by the host's own decoder.
  static void sendInfo(std::string_view text) {
    HostMessage msg(HostCmd::INFO);
    msg.writer().writeUTF(std::string(text));
    msg.rewind();
    HostGameMessages::onInfo(msg);
  }

  // Queues the server's map-transport list (-91) for the next frame.
  static void sendList(const std::vector<std::string>& names) {
    auto msg = std::make_unique<HostMessage>(HostCmd::MAP_SELECT);
    msg->writer().writeByte(static_cast<int>(names.size()));
    for (const auto& n : names) msg->writer().writeUTF(n);
    msg->rewind();
    HostDispatcher::enqueue(std::move(msg));
  }

  // The character on map from, a journey to map to, and whether the server ignores its changes.
  void startJourney(int from, int to, bool hold) {
    load(from);
    holdChanges = hold;
    HostMapTravel::startRunToMap(to);
  }

  // Frames with the server answering after each; stops early once the journey has ended.
  int run(int maxFrames) {
    int n = 0;
    for (; n < maxFrames; ++n) {
      host_.frame();
      serve();
      if (!HostMapTravel::flags.isXmapRunning) break;
    }
    return n;
  }

  bool holdChanges = false;     // the server ignores map-change requests
  bool refuseChanges = false;   // the server refuses them with its line
  bool holdSelects = false;     // the server ignores the capsule list's choice
  bool sendCapsuleList = true;  // the server answers a capsule use with its list
  std::vector<std::string> capsuleList = {"Làng A", "Thành E", "Về chỗ cũ: Đồi B"};
  int loads = 0;
  std::vector<int> visited;  // every map loaded, in order

 private:
  const HostWorldMap* find(int id) const {
    for (const auto& m : world_.maps)
      if (m.id == id) return &m;
    return nullptr;
  }
  int exitTarget(const HostWaypoint& wp) const {
    if (wp.destMapId >= 0) return wp.destMapId;
    const HostWorldMap* m = find(HostTileMap::mapID);
    for (size_t k = 0; k < HostTileMap::waypoints.size(); ++k)
      if (&HostTileMap::waypoints[k] == &wp) return m->exits[k];
    return -1;
  }

  AutomationTestHost& host_;
  HostWorld world_;
  bool markExits_;
  size_t served_ = 0;
};
