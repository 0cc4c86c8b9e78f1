// The clan in play: the real client (the leader "demo") opens the board from the HUD, sees a chat, a
// bean request and a join request with the options of its role, gives a bean that a second member's
// client (a raw connection of the test) sees counted, answers a join request and chats; a plain
// member's client sees no join options.
#include <gtest/gtest.h>

#include "ServerPlaySupport.h"
#include "host/game/HostClan.h"
#include "host/game/HostGameScreen.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostReader.h"
#include "host/ui/HostChat.h"
#include "screens/ClanMessage.h"
#include "tests/server/ServerTestSupport.h"

using namespace E2E;

namespace {

class ClanPlay : public LivePlay {
 protected:
  // Opens the board with a tap on the HUD's clan button.
  void openBoard() {
    ASSERT_EQ(play("frames 3\n"), "");
    auto button = textIs("Bang");
    ASSERT_TRUE(button) << "the HUD shows the clan button";
    ASSERT_EQ(play(tapOn(*button) + "frames 2\n"), "");
    ASSERT_TRUE(textIs("Trò chuyện trong bang")) << "the board is open";
  }
  std::unique_ptr<ServerTest::RawClient> member() {
    auto c = std::make_unique<ServerTest::RawClient>(server->port());
    c->send(*ServerTest::loginMessage("nangsom", kPassword));
    EXPECT_TRUE(c->waitFor(HostCmd::MAP_INFO));
    return c;
  }
  static void control(ServerTest::RawClient& c, const std::string& words) {
    HostMessage m(HostCmd::DEV_CONTROL);
    m.writer().writeUTF(words);
    c.send(m);
    ASSERT_TRUE(c.waitFor(HostCmd::DEV_CONTROL));
  }
  // The bean count of the next board entry the raw client is sent.
  static int receivedOfNextEntry(ServerTest::RawClient& c) {
    for (;;) {
      auto m = c.waitFor(HostCmd::CLAN_MESSAGE);
      if (!m) return -1;
      HostReader r(m->payload);
      if (r.readByte() != 0 || r.readByte() != 1) continue;
      r.readInt(), r.readInt(), r.readUTF(), r.readByte(), r.readInt();
      return r.readByte();
    }
  }
};

}  // namespace

TEST_F(ClanPlay, TheLeaderSeesChatBeansAndJoinWithItsOptionsGivesABeanAndAnswersAJoin) {
  openBoard();
  EXPECT_EQ(HostClan::role, HostClan::kLeader) << "the role comes from the server";
  auto other = member();
  control(*other, "clan ask 3");
  ASSERT_EQ(play("server give 17 2\nserver clan chat Chào cả nhà\nserver clan join Khách Lạ\n"
                 "waitfor -51 600\nframes 3\n"),
            "");
  ASSERT_EQ(ClanMessage::vMessage.size(), 3);
  EXPECT_TRUE(textIs("Chào cả nhà"));
  EXPECT_TRUE(textIn("Nắng Sớm (0/3)"));
  EXPECT_TRUE(textIs("Cho"));
  EXPECT_TRUE(textIs("Xin vào"));
  EXPECT_TRUE(textIs("Hủy"));
  auto yes = textIs("Nhận");
  ASSERT_TRUE(yes) << "the leader answers join requests";
  EXPECT_EQ(receivedOfNextEntry(*other), 0) << "the member's own request on its board";

  ASSERT_EQ(play(tapOn(*textIs("Cho")) + "waitfor -51 600\nframes 2\n"), "");
  EXPECT_TRUE(textIn("Nắng Sớm (1/3)")) << "the giver's board counts the bean";
  EXPECT_EQ(receivedOfNextEntry(*other), 1) << "and so does the asker's";
  EXPECT_TRUE(other->waitFor(HostCmd::BAG)) << "the bean reached the asker's bag";

  ASSERT_EQ(play(tapOn(*textIs("Nhận")) + "waitfor -51 600\nframes 2\n"), "");
  EXPECT_TRUE(textIs(std::string("Khách Lạ") + " đã vào bang"));
  EXPECT_FALSE(textIs("Nhận")) << "an answered request has no options";
}

TEST_F(ClanPlay, ALineTypedOnTheBoardReachesEveryMember) {
  openBoard();
  auto other = member();
  auto chat = textIs("Trò chuyện");
  ASSERT_TRUE(chat);
  ASSERT_EQ(play(tapOn(*chat) + "frames 1\n"), "");
  ASSERT_TRUE(HostChatField::instance().isShown) << "the board's chat button opens the chat field";
  ASSERT_EQ(play("type Đi săn Sói Cỏ không?\nframes 1\n"), "");
  EXPECT_EQ(HostChatField::instance().text, "Đi săn Sói Cỏ không?");
  ASSERT_EQ(play("key Return\n"), "");
  // The server's threads may lag the headless frames on a loaded machine: wait for the line on the
  // server's board before counting frames for its answer.
  ASSERT_TRUE(ServerTest::waitUntil([&] {
    auto board = server->world().clanBoard();
    return !board.empty() && board.front().text == "Đi săn Sói Cỏ không?";
  })) << "the request reached the server";
  // Its answer may already have come in the frame that sent it, so the board is watched, not the next message.
  ASSERT_TRUE(framesUntil(
      [] {
        const auto& board = ClanMessage::vMessage;
        return board.size() > 0 && !board.elementAt(0)->chat.empty() &&
               board.elementAt(0)->chat.front() == "Đi săn Sói Cỏ không?";
      },
      600))
      << "the line is on the player's own board";
  ASSERT_EQ(play("frames 2\n"), "");
  EXPECT_TRUE(textIs("Đi săn Sói Cỏ không?"));
  bool heard = false;
  while (auto m = other->waitFor(HostCmd::CLAN_MESSAGE))
    if (HostReader(m->payload).available() > 0 &&
        std::string(m->payload.begin(), m->payload.end()).find("Đi săn Sói Cỏ") != std::string::npos) {
      heard = true;
      break;
    }
  EXPECT_TRUE(heard) << "the other member's board gets the line";
}

// The client of another account than "demo".
class AccountPlay : public LivePlay {
 protected:
  explicit AccountPlay(std::string account) : account_(std::move(account)) {}
  virtual ServerContent content() const { return shippedContent(); }
  void SetUp() override {
    useTempDir("torvane-member-");
    server = startServer(content());
    ASSERT_TRUE(server);
    ClientOptions o;
    o.headless = true;
    o.server = "127.0.0.1:" + std::to_string(server->port());
    o.password = kPassword;
    o.account = account_;
    o.accountGiven = true;
    o.trace = (dir / "trace.jsonl").string();
    app = std::make_unique<ClientApp>(o);
    std::string error;
    ASSERT_TRUE(app->start(error)) << error;
  }

 private:
  std::string account_;
};

// A plain member ("nangsom").
class MemberPlay : public AccountPlay {
 protected:
  MemberPlay() : AccountPlay("nangsom") {}
};

// A player in no clan ("danui"), on the map of the server's player "Mơ Hái Nấm".
class OutsiderPlay : public AccountPlay {
 protected:
  OutsiderPlay() : AccountPlay("danui") {}
  // Only the dev control's invitations: the server players' own come after real seconds, which a
  // slow run may reach in the middle of a test.
  ServerContent content() const override {
    ServerContent c = shippedContent();
    for (ServerBot& b : c.bots) b.invites.clear();
    return c;
  }
};

TEST_F(MemberPlay, APlainMemberSeesNoJoinOptionsAndTheKeyOpensTheBoard) {
  ASSERT_EQ(play("frames 3\nkey b\nframes 2\n"), "");
  ASSERT_TRUE(textIs("Trò chuyện trong bang")) << "the key opens the board";
  EXPECT_EQ(HostClan::role, 2);
  ASSERT_EQ(play("server clan join Khách Lạ\nserver clan beans 0 2\nwaitfor -51 600\nframes 3\n"), "");
  EXPECT_TRUE(textIs("Xin vào"));
  EXPECT_FALSE(textIs("Nhận"));
  EXPECT_FALSE(textIs("Hủy"));
  EXPECT_TRUE(textIs("Cho")) << "any member gives beans";
}

TEST_F(OutsiderPlay, AServerPlayersClanInvitationShowsThePopupAndAcceptingJoinsTheClan) {
  ASSERT_EQ(play("frames 3\n"), "");
  EXPECT_EQ(HostClan::role, HostClan::kNoRole);
  ASSERT_EQ(play("server invite clan\nwaitfor -84 600\nframes 2\n"), "");
  ASSERT_TRUE(HostGameScreen::yesNoPopup) << "the invitation shows the popup";
  EXPECT_TRUE(textIn("Mơ Hái Nấm mời bạn vào bang Lá Phong"));
  ASSERT_EQ(play("key y\nwaitfor -52 600\nframes 2\n"), "");
  EXPECT_FALSE(HostGameScreen::yesNoPopup);
  EXPECT_EQ(HostClan::role, 2) << "accepted: a member";
  EXPECT_EQ(server->world().character(1003)->clanRole, 2);
}

TEST_F(OutsiderPlay, AnInvitationLeftToRunOutChangesNothing) {
  ASSERT_EQ(play("frames 3\nserver invite clan\nwaitfor -84 600\nframes 2\n"), "");
  ASSERT_TRUE(HostGameScreen::yesNoPopup);
  ASSERT_EQ(play("frames 1200\n"), "");  // past the popup's 15 s
  EXPECT_FALSE(HostGameScreen::yesNoPopup) << "the countdown ended it";
  ASSERT_EQ(play("key y\nframes 30\n"), "");
  EXPECT_EQ(HostClan::role, HostClan::kNoRole);
  EXPECT_EQ(server->world().character(1003)->clanRole, -1);
}
