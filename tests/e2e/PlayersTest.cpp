// Other players in play: the real client on the dev server meets the server's own player of its map
// and a second player's client (a raw connection of the test) that enters, speaks, walks and leaves.
#include <gtest/gtest.h>

#include "ServerPlaySupport.h"
#include "host/net/HostCommandCodes.h"
#include "tests/server/ServerTestSupport.h"

using namespace E2E;

namespace {

class Players : public LivePlay {
 protected:
  // The x of the name drawn in the last frame, or -1 when it is not drawn.
  int nameX(const std::string& name) const {
    auto t = textIs(name);
    return t ? (*t)["x"].get<int>() : -1;
  }
};

}  // namespace

TEST_F(Players, AnotherClientsCharacterComesSpeaksWalksAndGoes) {
  ASSERT_EQ(play("frames 3\n"), "");
  EXPECT_EQ(nameX("Nắng Sớm"), -1);

  auto other = std::make_unique<ServerTest::RawClient>(server->port());
  other->send(*ServerTest::loginMessage("nangsom", kPassword));
  ASSERT_TRUE(other->waitFor(HostCmd::MAP_INFO));
  ASSERT_EQ(play("waitfor -80 600\nframes 2\n"), "");
  const int x0 = nameX("Nắng Sớm");
  ASSERT_GE(x0, 0) << "the other player is drawn with its name";

  HostMessage say(HostCmd::PLAYER_CHAT);
  say.writer().writeUTF("Chào Lãng Du!");
  other->send(say);
  ASSERT_EQ(play("waitfor -83 600\nframes 2\n"), "");
  EXPECT_TRUE(textIs("Chào Lãng Du!")) << "in a speech bubble";

  HostMessage step(HostCmd::CHAR_MOVE);
  step.writer().writeShort(580);
  step.writer().writeShort(312);
  other->send(step);
  ASSERT_EQ(play("waitfor -81 600\nframes 2\n"), "");
  EXPECT_EQ(nameX("Nắng Sớm"), x0 + 40) << "40 px to the right, where the server put it";

  other.reset();  // its client goes away
  ASSERT_EQ(play("waitfor -82 600\nframes 2\n"), "");
  EXPECT_EQ(nameX("Nắng Sớm"), -1);
}

TEST_F(Players, TheServersOwnPlayerWalksOnTheMap) {
  // It was on the map when the player came: told with the map at the login.
  ASSERT_EQ(play("frames 2\n"), "");
  const int x0 = nameX("Mơ Hái Nấm");
  ASSERT_GE(x0, 0);
  ASSERT_EQ(play("waitfor -81 600\nframes 2\n"), "");
  EXPECT_NE(nameX("Mơ Hái Nấm"), x0) << "it walks its route";
}
