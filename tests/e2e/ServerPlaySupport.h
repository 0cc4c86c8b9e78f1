// Helpers of the end-to-end play tests: a dev server started by the test on a free loopback port
// (with the dev control on), the real client in this process connected to it, scripts run through the
// client's script runner, and its JSON Lines trace read back between scripts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "client/ClientApp.h"
#include "client/Script.h"
#include "client/ScriptRunner.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostItem.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostDispatcher.h"
#include "server/GameServer.h"
#include "server/ServerPassword.h"

namespace E2E {

inline constexpr const char* kPassword = "mật-khẩu-e2e";
inline constexpr int kCharId = 1001;

inline ServerContent shippedContent() {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  if (!c) throw std::runtime_error("content: " + error);
  return std::move(*c);
}

// clock: the world's time (empty: the system's).
inline std::unique_ptr<GameServer> startServer(ServerContent content, uint16_t port = 0,
                                               ServerWorld::Clock clock = {}) {
  ServerOptions o;
  o.bind = "127.0.0.1";
  o.port = port;
  o.threads = 2;
  o.devControl = true;
  auto s = std::make_unique<GameServer>(std::move(content), o, std::move(clock));
  if (!ServerPassword::init()) return nullptr;
  s->world().setSettingPasswordHash(ServerPassword::hash(kPassword, ServerPassword::Strength::Minimum));
  std::string error;
  if (!s->start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return s;
}

inline std::unique_ptr<GameServer> startServer(uint16_t port = 0, ServerWorld::Clock clock = {}) {
  return startServer(shippedContent(), port, std::move(clock));
}

// Where the client's bag, money and map differ from the server's character; empty when they agree.
inline std::string stateDifference(const ServerCharacter& s) {
  const HostCharacter* c = HostCharacter::me();
  if (!c) return "the client has no character";
  std::string out;
  auto differ = [&out](const std::string& what, int64_t client, int64_t server) {
    if (client != server)
      out += what + ": client " + std::to_string(client) + ", server " + std::to_string(server) + "\n";
  };
  differ("coin", c->coin, s.coin);
  differ("gem", c->gem, s.gem);
  differ("locked gem", c->gemLocked, s.gemLocked);
  differ("map", HostTileMap::mapID, s.map);
  differ("bag slots", static_cast<int64_t>(c->bag.size()), static_cast<int64_t>(s.bag.size()));
  for (size_t i = 0; i < std::min(c->bag.size(), s.bag.size()); ++i) {
    const auto& item = c->bag[i];
    const bool held = item && item->template_;
    const std::string slot = "slot " + std::to_string(i);
    differ(slot + " template", held ? item->template_->id : -1, s.bag[i] ? s.bag[i]->templateId : -1);
    differ(slot + " quantity", held ? item->quantity : 0, s.bag[i] ? s.bag[i]->quantity : 0);
  }
  return out;
}

struct Event {
  nlohmann::json j;
  std::string ev() const { return j.value("ev", ""); }
  int f() const { return j.value("f", -1); }
};

class LivePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    useTempDir("torvane-play-");
    server = startServer();
    ASSERT_TRUE(server);
    ASSERT_TRUE(startClient("127.0.0.1:" + std::to_string(server->port())));
  }
  void TearDown() override {
    app.reset();
    if (server) server->stop();
  }
  // A folder of this test's own for the client's records, trace and screenshots.
  void useTempDir(const std::string& prefix) {
    dir = std::filesystem::temp_directory_path() /
          (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  bool startClient(const std::string& address) {
    ClientOptions o;
    o.server = address;
    o.embeddedAnyPort = true;  // without an address: the embedded server, never on the listed port
    return startClient(std::move(o));
  }
  // The client headless with the test's password, trace and screenshot folder; o says the rest.
  bool startClient(ClientOptions o) {
    o.headless = true;
    o.password = kPassword;
    o.trace = (dir / "trace.jsonl").string();
    o.screenshotDir = (dir / "shots").string();
    app = std::make_unique<ClientApp>(o);
    std::string error;
    bool ok = app->start(error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Runs script lines; the failure text of the first failing line, or empty.
  std::string play(const std::string& text) {
    std::optional<ScriptError> err;
    Script s = Script::parse(text, err);
    if (err) return err->describe();
    ScriptRunner runner(*app);
    if (auto fail = runner.run(s)) return fail->describe();
    return {};
  }
  std::vector<Event> trace() const {
    std::vector<Event> out;
    std::ifstream in(dir / "trace.jsonl");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back({nlohmann::json::parse(line, nullptr, false)});
    return out;
  }
  static int lastFrame(const std::vector<Event>& t) {
    int f = 0;
    for (const auto& e : t) f = std::max(f, e.f());
    return f;
  }
  // The text drawn in frame f (-1: the last) that contains part.
  std::optional<nlohmann::json> textIn(const std::string& part, int f = -1) const {
    auto t = trace();
    if (f < 0) f = lastFrame(t);
    for (const auto& e : t)
      if (e.ev() == "text" && e.f() == f && e.j["text"].get<std::string>().find(part) != std::string::npos) return e.j;
    return std::nullopt;
  }
  // The text drawn in the last frame that is exactly text.
  std::optional<nlohmann::json> textIs(const std::string& text) const {
    auto t = trace();
    int f = lastFrame(t);
    for (const auto& e : t)
      if (e.ev() == "text" && e.f() == f && e.j["text"] == text) return e.j;
    return std::nullopt;
  }
  std::optional<nlohmann::json> imageIn(const std::string& path, int f = -1) const {
    auto t = trace();
    if (f < 0) f = lastFrame(t);
    for (const auto& e : t)
      if (e.ev() == "image" && e.f() == f && e.j["path"] == path) return e.j;
    return std::nullopt;
  }
  // A tap script line on a drawn text: inside it, whatever its alignment.
  static std::string tapOn(const nlohmann::json& text) {
    int x = text["x"].get<int>(), y = text["y"].get<int>() + 5;
    int align = text["align"].get<int>();
    x += align == 0 ? 6 : align == 1 ? -6 : 0;
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  static std::string tapOnImage(const nlohmann::json& img) {
    int x = img["x"].get<int>(), y = img["y"].get<int>(), w = img["w"].get<int>(), h = img["h"].get<int>();
    int anchor = img["anchor"].get<int>();
    if (anchor & 1) x -= w / 2;
    if (anchor & 2) y -= h / 2;
    return "tap " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) + "\n";
  }
  // Messages of the trace: sent (ev "send") or received (ev "recv") with this code.
  std::vector<Event> messages(const std::string& ev, int cmd) const {
    std::vector<Event> out;
    for (auto& e : trace())
      if (e.ev() == ev && e.j.value("cmd", 9999) == cmd) out.push_back(e);
    return out;
  }
  ServerCharacter me() const { return *server->world().character(kCharId); }
  // Runs frames until cond holds; false when max frames pass first.
  bool framesUntil(const std::function<bool()>& cond, int max) {
    for (int i = 0; i < max; ++i) {
      if (cond()) return true;
      app->frame();
    }
    return cond();
  }

  std::filesystem::path dir;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<ClientApp> app;
};

}  // namespace E2E
