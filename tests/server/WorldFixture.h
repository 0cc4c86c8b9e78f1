// The fixture of the world tests: one world on a hand-moved clock, with the demo character entered,
// and the helpers that ask it and read its answers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"

namespace ServerTest {

// The content the server ships (server/content), for the tests of its own accounts and players.
inline ServerContent shippedContent() {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  if (!c) throw std::runtime_error("shipped content: " + error);
  return std::move(*c);
}

class WorldFixture : public ::testing::Test {
 protected:
  explicit WorldFixture(ServerContent c) : world(std::move(c), clock.fn()) {}
  void SetUp() override {
    auto e = world.enter(kAccount);
    ASSERT_TRUE(e);
    entry = std::move(e->reply);
  }

  // Sends one request built by fill and returns the world's answer.
  ServerReply ask(int8_t cmd, const std::function<void(HostWriter&)>& fill = {}, int charId = kCharId) {
    std::vector<uint8_t> payload;
    HostWriter w(payload);
    if (fill) fill(w);
    HostReader r(payload);
    return world.handle(charId, cmd, r);
  }
  ServerReply moveTo(int x, int y, int charId = kCharId) {
    return ask(
        HostCmd::CHAR_MOVE, [&](HostWriter& w) { w.writeShort(x), w.writeShort(y); }, charId);
  }
  static const ServerOut* find(const std::vector<ServerOut>& list, int8_t cmd) {
    for (const auto& m : list)
      if (m.cmd == cmd) return &m;
    return nullptr;
  }
  static const ServerOut* find(const ServerReply& r, int8_t cmd) { return find(r.self, cmd); }
  static std::string infoOf(const ServerReply& r) {
    const ServerOut* m = find(r.self, HostCmd::INFO);
    return m ? decodeText(m->payload) : std::string();
  }
  ServerCharacter me() const { return *world.character(kCharId); }
  int bagCount(int templateId, int charId = kCharId) const {
    int n = 0;
    const ServerCharacter c = *world.character(charId);
    for (const auto& s : c.bag)
      if (s && s->templateId == templateId) n += s->quantity;
    return n;
  }

  ManualClock clock;
  ServerWorld world;
  ServerReply entry;  // what the demo character was sent on entry
};

}  // namespace ServerTest
