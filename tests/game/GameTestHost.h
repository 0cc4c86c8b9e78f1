// A test host on a small map: ground, a wall, three exits, figures, the HUD's art, and helpers to hold
// keys and read what was sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/net/HostWriter.h"
#include "tests/support/TestHost.h"

struct GameHost : TestHost {
  static constexpr int kTilesWide = 60, kTilesHigh = 16, kGroundRow = 13;
  static constexpr int kGroundY = kGroundRow * HostTileMap::TILE_SIZE;  // 312: the feet of a standing figure
  static constexpr int kWallTile = 30;                                  // two blocking tiles on the ground
  static constexpr int kWallLeft = kWallTile * HostTileMap::TILE_SIZE;  // 720
  // Exits: the left edge, a door and an offline exit.
  static constexpr int EXIT_EDGE = 0, EXIT_DOOR = 1, EXIT_OFFLINE = 2;

  GameHost() {
    image("/bg/0.png", 640, 360);
    image("/tiles/ground_top.png", 24, 24);
    image("/tiles/dirt.png", 24, 24);
    for (int i = 0; i < 4; ++i) {
      image("/char/hero_" + std::to_string(i) + ".png", 24, 40);
      image("/effect/smoke_" + std::to_string(i) + ".png", 32, 32);
    }
    image("/npc/7.png", 24, 42);
    image("/mob/1_0.png", 36, 26);
    image("/mob/1_1.png", 36, 26);
    image("/mainimage/status_panel.png", 150, 46);
    image("/mainimage/auto_menu.png", 64, 20);
    image("/mainimage/panel_bg.png", 220, 360);

    HostTileMap::mapID = 1;
    HostTileMap::zoneID = 0;
    HostTileMap::mapName = "Đồi Thử";
    HostTileMap::backgroundId = 0;
    HostTileMap::setSize(kTilesWide, kTilesHigh);
    for (int tx = 0; tx < kTilesWide; ++tx) {
      HostTileMap::setTile(tx, kGroundRow, HostTileMap::T_TOP);
      for (int ty = kGroundRow + 1; ty < kTilesHigh; ++ty) HostTileMap::setTile(tx, ty, HostPlayerControl::T_SOLID);
    }
    HostTileMap::setTile(kWallTile, kGroundRow - 1, HostPlayerControl::T_SOLID);
    HostTileMap::setTile(kWallTile, kGroundRow - 2, HostPlayerControl::T_SOLID);
    HostTileMap::waypoints = {exit(0, 40, false, false, "Làng"), exit(600, 660, true, false, "Nhà"),
                              exit(900, 960, true, true, "Hang")};
    me().x = 200;
    me().y = kGroundY;
  }

  static HostWaypoint exit(int minX, int maxX, bool enter, bool offline, const char* label) {
    HostWaypoint w;
    w.minX = static_cast<int16_t>(minX), w.maxX = static_cast<int16_t>(maxX);
    w.minY = 240, w.maxY = kGroundY;
    w.isEnter = enter, w.isOffline = offline;
    w.popup.says = {label};
    return w;
  }

  static HostCharacter& me() { return *HostCharacter::me(); }

  // A bag item of a registered template, as the bag message makes it.
  static HostItemPtr item(int templateId, int quantity, int slot) {
    auto it = std::make_shared<HostItem>();
    it->template_ = HostItemTemplates::get(templateId);
    it->quantity = quantity;
    it->bagIndex = slot;
    return it;
  }
  // Hands the host a message from the server, built by fill, through the dispatcher.
  static void receive(int8_t cmd, const std::function<void(HostWriter&)>& fill) {
    std::vector<uint8_t> payload;
    HostWriter w(payload);
    fill(w);
    HostMessage m(cmd, std::move(payload));
    HostDispatcher::dispatch(m);
  }

  // Holds a key down (until release) over n frames.
  void hold(int code, int n) {
    HostCanvas::pressKey(code);
    frames(n);
    HostCanvas::releaseKey(code);
  }

  // The commands sent since the start (or since clear()).
  std::vector<int8_t> sentCommands() const {
    std::vector<int8_t> c;
    for (const auto& s : connection.sent) c.push_back(s.cmd);
    return c;
  }
  int count(int8_t cmd) const {
    int n = 0;
    for (const auto& s : connection.sent) n += s.cmd == cmd;
    return n;
  }
  // The position of a -7 report.
  static std::pair<int, int> movePosition(const TestConnection::Sent& s) {
    auto s16 = [&](size_t i) { return static_cast<int16_t>((s.payload[i] << 8) | s.payload[i + 1]); };
    return {s16(0), s16(2)};
  }
  const TestConnection::Sent* lastOf(int8_t cmd) const {
    for (auto it = connection.sent.rbegin(); it != connection.sent.rend(); ++it)
      if (it->cmd == cmd) return &*it;
    return nullptr;
  }
};
