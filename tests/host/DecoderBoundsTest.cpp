// The host's decoders check a count against the bytes left before they loop on it: a huge count in a
// short message fails at once, with nothing of the held state changed; a count that fits is read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostReader.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/ui/HostPanel.h"
#include "tests/support/Bytes.h"
#include "tests/support/TestHost.h"

namespace {

// Map information up to the exits: map 5, zone 0, a 2 x 1 map, the player at (10, 20).
Bytes mapHead() { return Bytes{}.s16(5).u8(0).str("Làng").s16(1).s16(2).s16(1).u8(1).u8(1).s16(10).s16(20); }
Bytes waypoint(int lines) { return Bytes{}.s16(0).s16(0).s16(10).s16(10).u8(1).u8(0).s16(7).u8(lines); }

}  // namespace

TEST(DecoderBounds, HugeCountInAShortMessageFailsAtOnceAndKeepsTheHeldState) {
  TestHost host;
  HostCharacter::me()->bag.resize(4);
  HostTileMap::mapID = 42;
  host.panel.mapNames = {"Đảo Mây Trắng"};
  using Decoder = std::function<void(HostMessage&)>;
  const Decoder bag = HostGameMessages::onBag, map = HostGameMessages::onMapInfo;
  const Decoder trans = HostMapTravel::storeMapTransList;
  struct Case {
    const char* what;  // the records named by the error
    Decoder decode;
    Bytes payload;
  } cases[] = {
      {"bag slots", bag, Bytes{}.u8(255).zeros(200)},
      {"item options", bag, Bytes{}.u8(1).u8(1).s16(1).s32(1).str("").str("").u8(255).zeros(100)},
      {"map exits", map, mapHead().u8(255).zeros(13 * 254)},
      {"exit popup lines", map, mapHead().u8(1) + waypoint(255).zeros(2 * 254)},
      {"map npcs", map, mapHead().u8(0).u8(255).zeros(8 * 254)},
      {"map monsters", map, mapHead().u8(0).u8(0).u8(255).zeros(19 * 254)},
      {"map ground items", map, mapHead().u8(0).u8(0).u8(0).u8(255).zeros(12 * 254)},
      {"map-transport names", trans, Bytes{}.u8(255).zeros(2 * 254)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostMessage msg(-1, c.payload.data);
    try {
      c.decode(msg);
      ADD_FAILURE() << "decoded";
    } catch (const HostReadError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(c.what) + ": 255 records"), std::string::npos) << e.what();
    }
    EXPECT_EQ(HostCharacter::me()->bag.size(), 4u);
    EXPECT_EQ(HostTileMap::mapID, 42);
    EXPECT_EQ(host.panel.mapNames, std::vector<std::string>{"Đảo Mây Trắng"});
  }
}

TEST(DecoderBounds, CountThatTheBytesLeftJustHoldIsRead) {
  TestHost host;
  HostMessage bag(-36, Bytes{}.u8(3).zeros(3).data);  // three empty slots
  HostGameMessages::onBag(bag);
  EXPECT_EQ(HostCharacter::me()->bag.size(), 3u);

  HostMessage names(-91, Bytes{}.u8(2).str("").str("").data);
  HostMapTravel::storeMapTransList(names);
  EXPECT_EQ(host.panel.mapNames.size(), 2u);

  Bytes m = mapHead().u8(1) + waypoint(2).str("Đi").str("");
  m.u8(1).s16(3).s16(4).s16(5).str("").u8(0).u8(0);  // one npc, no monster, no ground item
  HostMessage info(-24, m.data);
  HostGameMessages::onMapInfo(info);
  EXPECT_EQ(HostTileMap::mapID, 5);
  ASSERT_EQ(HostTileMap::waypoints.size(), 1u);
  EXPECT_EQ(HostTileMap::waypoints[0].popup.says.size(), 2u);
}
