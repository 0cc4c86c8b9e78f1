// Who is where: characters on one map and zone learn of each other entering, moving, speaking and
// leaving; the server's own players walk their routes and speak on the world's step.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"

using namespace ServerTest;

namespace {

// Checks who is told what by sending requests to one world and sorting the messages in each reply.
// toward picks those addressed to another character, toSelf those for the one who asked, and both
// decode them into Seen, so the tests compare plain fields. The fixture's own character is already
// in the world when a test begins. The server's player in WithBot sends no requests: its moves and
// lines come out of world.step() after the test has set the clock.
constexpr int kFriend = 1002;  // "ban", on the same map as the demo character
constexpr int kBot = 9100;

// One shape for the four presence messages; fields a message does not carry stay 0 or empty.
// charId is the character the message is about, not the one who receives it.
struct Seen {
  int8_t cmd = 0;
  int charId = 0;
  std::string name, text;
  int x = 0, y = 0;
};

Seen decode(const ServerOut& m) {
  HostReader r(m.payload);
  Seen s;
  s.cmd = m.cmd;
  s.charId = r.readInt();
  if (m.cmd == HostCmd::PLAYER_ENTER) {
    s.name = r.readUTF();
    // Not compared by the tests, but read so that x and y come from the right place.
    r.readByte(), r.readShort();
    s.x = r.readShort(), s.y = r.readShort();
    r.readInt(), r.readInt(), r.readUTF();
  } else if (m.cmd == HostCmd::PLAYER_MOVE) {
    s.x = r.readShort(), s.y = r.readShort();
  } else if (m.cmd == HostCmd::PLAYER_CHAT) {
    s.text = r.readUTF();
  }
  // The payload must be used up exactly, so a field added to or missing from a message shows here.
  // A leave carries the id alone.
  EXPECT_EQ(r.available(), 0u) << "cmd " << int(m.cmd);
  return s;
}

// Replies mix in other messages, such as the map information, which decode cannot read.
bool isPresence(int8_t cmd) {
  return cmd == HostCmd::PLAYER_ENTER || cmd == HostCmd::PLAYER_MOVE || cmd == HostCmd::PLAYER_LEAVE ||
         cmd == HostCmd::PLAYER_CHAT;
}

// The presence messages for one character, in order.
std::vector<Seen> toward(const ServerReply& r, int charId) {
  std::vector<Seen> out;
  for (const auto& [id, m] : r.others)
    if (id == charId && isPresence(m.cmd)) out.push_back(decode(m));
  return out;
}
std::vector<Seen> toSelf(const ServerReply& r) {
  std::vector<Seen> out;
  for (const auto& m : r.self)
    if (isPresence(m.cmd)) out.push_back(decode(m));
  return out;
}

ServerContent withBot() {
  return content({{"players.json", R"({"players": [{"charId": 9100, "name": "Người Gác Làng", "map": 0,
      "route": [[100, 312], [300, 312]], "speed": 100, "chat": ["Chào buổi sáng", "Trời mưa rồi"],
      "chatSeconds": 10}]})"}});
}

class Presence : public WorldFixture {
 protected:
  // Takes the content as a parameter so that WithBot can supply its own and keep the rest.
  explicit Presence(ServerContent c = content()) : WorldFixture(std::move(c)) {}
};

class WithBot : public Presence {
 protected:
  WithBot() : Presence(withBot()) {}
};

}  // namespace

TEST_F(Presence, TwoCharactersOnOneMapSeeEachOtherComeMoveSpeakAndGo) {
  auto e = world.enter("ban");
  ASSERT_TRUE(e);
  // The one already there learns of the newcomer, and the newcomer of it, after its map.
  auto told = toward(e->reply, kCharId);
  // Exactly one message: the newcomer must be announced once.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].cmd, HostCmd::PLAYER_ENTER);
  EXPECT_EQ(told[0].name, "Bạn Đồng Hành");
  auto mine = toSelf(e->reply);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].charId, kCharId);
  EXPECT_EQ(mine[0].x, 480);
  EXPECT_EQ(e->reply.self.back().cmd, HostCmd::PLAYER_ENTER) << "after the map information";

  auto moved = toward(moveTo(470, 312), kFriend);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].cmd, HostCmd::PLAYER_MOVE);
  EXPECT_EQ(moved[0].charId, kCharId);
  EXPECT_EQ(moved[0].x, 470);
  EXPECT_TRUE(toward(moveTo(470, 312), kFriend).empty()) << "standing still tells nothing";

  // A line is cleaned to one line of valid text and cut; an empty one says nothing.
  std::string longLine(150, 'a');
  // The control character becomes a space, the invalid byte ff becomes the three bytes of U+FFFD,
  // and 150 letters are cut to 100. The literal a\x01 is split from b, since b is a hex digit and
  // would be taken into the escape.
  struct Case {
    std::string said, heard;
  } cases[] = {{"  xin chào\n", "xin chào"},
               {"a\x01"
                "b",
                "a b"},
               {"\xff", "\xef\xbf\xbd"},
               {longLine, std::string(100, 'a')},
               {"   ", ""}};
  for (const Case& c : cases) {
    auto heard = toward(ask(HostCmd::PLAYER_CHAT, [&](HostWriter& w) { w.writeUTF(c.said); }), kFriend);
    if (c.heard.empty()) {
      // A line that is blank after cleaning must send no message, not an empty one.
      EXPECT_TRUE(heard.empty()) << c.said;
      continue;
    }
    ASSERT_EQ(heard.size(), 1u) << c.said;
    EXPECT_EQ(heard[0].text, c.heard);
  }

  auto left = toward(world.leave(kFriend), kCharId);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].cmd, HostCmd::PLAYER_LEAVE);
  EXPECT_EQ(left[0].charId, kFriend);
  EXPECT_TRUE(world.leave(kFriend).others.empty()) << "a second leave tells nobody";
}

TEST_F(Presence, AMapChangeLeavesTheOldMapAndMeetsTheNewOne) {
  ASSERT_TRUE(world.enter("ban"));
  // Stands the character in the exit, which the map change needs.
  moveTo(20, 312);
  ServerReply r = ask(HostCmd::CHANGE_MAP);
  ASSERT_NE(find(r, HostCmd::MAP_INFO), nullptr);
  auto told = toward(r, kFriend);
  // The friend stayed behind, so it hears of the leaving only, and nothing about the arrival on
  // the other map.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].cmd, HostCmd::PLAYER_LEAVE);
  EXPECT_TRUE(toSelf(r).empty()) << "nobody is on the new map";
  // The friend follows: the demo character, already there, learns of it.
  moveTo(20, 312, kFriend);
  // Sent as the friend and with no payload; its reply tells the demo character through others and
  // the friend itself through self.
  ServerReply f = ask(HostCmd::CHANGE_MAP, {}, kFriend);
  auto met = toward(f, kCharId);
  ASSERT_EQ(met.size(), 1u);
  EXPECT_EQ(met[0].cmd, HostCmd::PLAYER_ENTER);
  ASSERT_EQ(toSelf(f).size(), 1u);
}

TEST_F(WithBot, AServerPlayerWalksItsRouteBackAndForthAndSpeaksInTurn) {
  // A player entering sees it where it stands: at its route's start.
  world.leave(kCharId);
  // Enters anew to get a reply made while the server's player is on the map; the clock has not
  // moved, so it still stands at 100.
  auto e = world.enter(kAccount);
  ASSERT_TRUE(e);
  auto seen = toSelf(e->reply);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].charId, kBot);
  EXPECT_EQ(seen[0].name, "Người Gác Làng");
  EXPECT_EQ(seen[0].x, 100);

  // 100 px/s along a 200 px route: out in 2 s, back in 2 more.
  struct Case {
    int64_t atMs;
    int x;
  } walk[] = {{500, 150}, {1500, 250}, {2000, 300}, {3000, 200}, {4000, 100}};
  const int64_t start = clock.ms;
  for (const Case& c : walk) {
    // Set from the start and not added up, so each case stands for its own time: at 3000 ms it has
    // walked 300 px, 200 out and 100 back, and is at 200.
    clock.ms = start + c.atMs;
    auto steps = toward(world.step(), kCharId);
    ASSERT_FALSE(steps.empty()) << c.atMs;
    EXPECT_EQ(steps[0].cmd, HostCmd::PLAYER_MOVE);
    EXPECT_EQ(steps[0].x, c.x) << c.atMs;
  }
  // The clock has not moved since the last step, so there is nothing to tell.
  EXPECT_TRUE(toward(world.step(), kCharId).empty()) << "no step without a move";

  // It speaks every 10 s, its lines in turn.
  std::vector<std::string> lines;
  for (int s = 1; s <= 30; ++s) {
    // Covers 5 s to 34 s after the start, in which the 10 s interval comes round three times; with
    // two lines, the third is the first again.
    clock.ms = start + 4000 + s * 1000;
    for (const Seen& m : toward(world.step(), kCharId))
      if (m.cmd == HostCmd::PLAYER_CHAT) lines.push_back(m.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Chào buổi sáng", "Trời mưa rồi", "Chào buổi sáng"}));
}

TEST(PresenceContent, AServerPlayerOffItsMapWithoutRouteOrWithABrokenDuelIsRefused) {
  // The bad entries include a map that is not there, an empty route, a point off the map, a duel
  // that is not an object and one with an interval of 0.
  for (const char* bad : {R"({"players": [{"charId": 9, "name": "A", "map": 7, "route": [[1, 1]]}]})",
                          R"({"players": [{"charId": 9, "name": "A", "map": 0, "route": []}]})",
                          R"({"players": [{"charId": 9, "name": "A", "map": 0, "route": [[5000, 1]]}]})",
                          R"({"players": [{"charId": 1001, "name": "A", "map": 0, "route": [[1, 1]]}]})",
                          R"({"players": [{"charId": 9, "name": "A", "map": 0, "route": [[1, 1]], "duel": 3}]})",
                          R"({"players": [{"charId": 9, "name": "A", "map": 0, "route": [[1, 1]],
                               "duel": {"intervalMs": 0}}]})"}) {
    // A new copy for each case, so only players.json can be the cause of the refusal.
    auto files = contentFiles();
    files["players.json"] = bad;
    std::string error;
    EXPECT_FALSE(ServerContent::fromTexts(files, error)) << bad;
    // The error has to name the file, so that whoever edits the content knows where to look.
    EXPECT_NE(error.find("players.json"), std::string::npos) << error;
  }
}
