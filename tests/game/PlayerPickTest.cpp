// Other players on the game screen: a tap or the pick key picks one and opens its menu, whose rows
// send the player's own invitations; the duel's messages name the opponent, move the HP and numbers
// and end with the winner's line; in a duel the fire key and the hunter's player option go for the
// opponent, and never for a player who is no opponent.
#include <gtest/gtest.h>

#include "GameTestHost.h"
#include "host/game/HostCombat.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostPlayerPick.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostWriter.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/util/HostClock.h"

namespace {

// Plays with three other characters on the map, using taps, keys and messages handed to the real
// handlers, then checks what was sent and drawn. The fixture registers those handlers and places
// the characters; a pick sets HostPlayerPick's picked id and menu, and a chosen row sends an
// invitation with its kind and that id. Duel messages fill HostDuel, from which the fire key and
// the hunter take their opponent. This state is static, so the order of steps inside a test
// matters.
constexpr int kNear = 2001, kFar = 2002, kFarther = 2003;

// Full HP of 500, so a lower value later can only have come from a message.
HostCharacter other(int id, const char* name, int x) {
  HostCharacter c;
  c.charId = id, c.name = name, c.x = x, c.y = GameHost::kGroundY;
  c.hp = c.hpMax = 500;
  return c;
}

struct PlayerPick : ::testing::Test {
  void SetUp() override {
    HostGameMessages::registerHandlers();
    GameHost::me().charId = 1001;
    GameHost::me().name = "Lãng Du";
    // The list is not in order of distance: from the player at 200, kFar is 130 px away, kNear 50
    // and kFarther 300. A pick that followed the list would fail, and index 0 is kFar, which the
    // duel test uses.
    HostGameScreen::charsInMap = {other(kFar, "Nắng Sớm", 330), other(kNear, "Đá Núi", 250),
                                  other(kFarther, "Mơ Hái Nấm", 500)};
    host.frame();
  }
  // The handlers are shared by the whole process, so they are taken out again before another test
  // registers its own.
  void TearDown() override { HostDispatcher::unregisterAll(); }

  static void receive(int8_t cmd, const std::function<void(HostWriter&)>& fill) { GameHost::receive(cmd, fill); }
  // Written in the order the handler reads: state, opponent, name, winner. State 0 starts a duel,
  // with -1 for no winner; state 1 ends it.
  static void duelState(int state, int opponent, const std::string& name, int winner) {
    receive(HostCmd::DUEL_STATE, [&](HostWriter& w) {
      w.writeByte(static_cast<int8_t>(state)), w.writeInt(opponent), w.writeUTF(name), w.writeInt(winner);
    });
  }
  // The screen point of a character's body.
  static std::pair<int, int> onScreen(int charId) {
    // Map coordinates become screen ones by taking off the camera, and 20 px more lifts the point
    // from the feet to the body. An id not on the map gives -1, -1.
    for (const HostCharacter& c : HostGameScreen::charsInMap)
      if (c.charId == charId) return {c.x - HostGameScreen::cameraX, c.y - HostGameScreen::cameraY - 20};
    return {-1, -1};
  }
  // Kind and target of the last -86.
  std::pair<int, int> lastInvite() const {
    const TestConnection::Sent* s = host.lastOf(HostCmd::INVITE_SEND);
    // One byte of kind and four of id, highest byte first: 0, 0, 0x07, 0xD2 is 7 * 256 + 210 =
    // 2002, kFar. Any other length counts as no invitation.
    if (!s || s->payload.size() != 5) return {-1, -1};
    const auto& p = s->payload;
    return {static_cast<int8_t>(p[0]), (p[1] << 24) | (p[2] << 16) | (p[3] << 8) | p[4]};
  }
  bool drew(const std::string& text) const {
    for (const DrawCall* t : host.backend.texts())
      if (t->text == text) return true;
    return false;
  }

  GameHost host;
};

}  // namespace

TEST_F(PlayerPick, ATapOnAPlayerOpensItsMenuAndEachRowSendsItsInvitation) {
  struct Case {
    int entry;
    const char* caption;
    int kind;
  };
  for (const Case& c : {Case{HostPlayerPick::INVITE_CLAN, "Mời vào bang", 0},
                        Case{HostPlayerPick::CHALLENGE, "Thách đấu", 1}, Case{HostPlayerPick::TRADE, "Giao dịch", 2}}) {
    // Counted anew for each case, so that moves sent earlier do not hide one caused by these taps.
    const int walksBefore = host.count(HostCmd::CHAR_MOVE);
    auto [x, y] = onScreen(kFar);
    host.tap(x, y);
    ASSERT_TRUE(HostPlayerPick::menuShown) << c.caption;
    EXPECT_EQ(HostPlayerPick::pickedId, kFar);
    host.frame();
    EXPECT_TRUE(drew("Nắng Sớm")) << "the menu names the player";
    ASSERT_TRUE(drew(c.caption));
    // The layout hangs on the picked character, so it is asked for while the menu is open; the tap
    // closes the menu.
    const HostPlayerPick::Layout l = HostPlayerPick::layout(*HostPlayerPick::picked());
    const HostRect row = l.row(c.entry);
    host.tap(row.x + row.w / 2, row.y + row.h / 2);
    EXPECT_FALSE(HostPlayerPick::menuShown) << c.caption;
    EXPECT_EQ(lastInvite(), (std::pair{c.kind, kFar})) << c.caption;
    host.frames(30);
    EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), walksBefore) << c.caption << ": the taps walked nowhere";
  }
}

TEST_F(PlayerPick, ThePickKeyGoesNearestFirstThenFartherAndRoundAndTheMenuAnswersKeys) {
  // Distances 50, 130 and 300, then round to the first. Closing the menu keeps the picked id, and
  // the next press goes on from there.
  for (int expected : {kNear, kFar, kFarther, kNear}) {
    host.key('n');
    EXPECT_EQ(HostPlayerPick::pickedId, expected);
    EXPECT_TRUE(HostPlayerPick::menuShown);
    host.key(HostKey::CODE_RIGHT_SOFT);
    EXPECT_FALSE(HostPlayerPick::menuShown) << "the right soft key closes it";
  }
  EXPECT_EQ(host.count(HostCmd::INVITE_SEND), 0) << "closing sends nothing";

  host.key('n');  // kFar now
  EXPECT_EQ(HostPlayerPick::focus, HostPlayerPick::CHALLENGE) << "the challenge is the first choice";
  // One step down from the challenge is the trade, whose kind is 2.
  host.key(HostKey::CODE_DOWN);
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(lastInvite(), (std::pair{2, kFar}));
  EXPECT_EQ(host.count(HostCmd::ATTACK), 0) << "fire ran the row; it was no attack";

  // A tap beside the open menu closes it and is no walk.
  host.key('n');
  ASSERT_TRUE(HostPlayerPick::menuShown);
  host.tap(20, 200);
  EXPECT_FALSE(HostPlayerPick::menuShown);
  host.frames(30);
  EXPECT_EQ(GameHost::me().x, 200);
  // A player who left closes its menu.
  host.key('n');
  ASSERT_TRUE(HostPlayerPick::menuShown);
  // No message tells of the leaving; the frame itself must notice that the picked id is gone from
  // the list.
  HostGameScreen::charsInMap.clear();
  host.frame();
  EXPECT_FALSE(HostPlayerPick::menuShown);
  host.key('n');
  EXPECT_FALSE(HostPlayerPick::menuShown) << "nobody to pick";
}

TEST_F(PlayerPick, TheDuelsMessagesNameTheOpponentMoveHpAndEndWithTheWinnersLine) {
  duelState(0, kFar, "Nắng Sớm", -1);
  EXPECT_EQ(HostDuel::opponentId, kFar);
  // Who was hurt, HP left, full HP, damage and who hit: 500 - 60 leaves 440. The second message
  // turns the roles round, with the player at 90 after losing 10.
  receive(HostCmd::PLAYER_HURT, [](HostWriter& w) {
    w.writeInt(kFar), w.writeInt(440), w.writeInt(500), w.writeInt(60), w.writeInt(1001), w.writeByte(2);
  });
  EXPECT_EQ(HostGameScreen::charsInMap[0].hp, 440);
  receive(HostCmd::PLAYER_HURT, [](HostWriter& w) {
    w.writeInt(1001), w.writeInt(90), w.writeInt(100), w.writeInt(10), w.writeInt(kFar), w.writeByte(0);
  });
  host.frame();
  EXPECT_TRUE(drew("-60")) << "over the opponent";
  EXPECT_TRUE(drew("-10")) << "over the player";
  EXPECT_GT(HostCombat::hitFlashUntilMs, HostClock::nowMillis());

  // A cut message changes nothing.
  std::vector<uint8_t> cut = {1, 0, 0};
  // The bytes hold state 1 and two of the opponent id's four. A handler that acted before reading
  // the whole message would end the duel here.
  HostMessage m(HostCmd::DUEL_STATE, cut);
  HostDispatcher::dispatch(m);
  EXPECT_EQ(HostDuel::opponentId, kFar);

  for (auto [winner, line] :
       {std::pair{1001, "Lãng Du thắng trận thách đấu"}, std::pair{kFar, "Nắng Sớm thắng trận thách đấu"}}) {
    // Each round starts the duel again, since the end before it has cleared it. The winner's id
    // picks the name: 1001 is the player's own, kFar the opponent's.
    duelState(0, kFar, "Nắng Sớm", -1);
    duelState(1, kFar, "Nắng Sớm", winner);
    EXPECT_FALSE(HostDuel::inDuel());
    host.frame();
    EXPECT_TRUE(drew(line));
    // The frames in kEndLineMs at 60 a second, and ten more so the time has surely run out.
    host.frames(HostDuel::kEndLineMs * 60 / 1000 + 10);
    EXPECT_FALSE(drew(line)) << "the line goes";
  }
}

TEST_F(PlayerPick, InADuelTheFireKeyAndTheHuntersPlayerOptionGoForTheOpponentOnly) {
  HostMobHunter::skills = {HostSkillSlot{0, 0, 500, 30, 60}};
  GameHost::me().x = 300;  // 30 px from kFar, 50 from kNear
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(host.count(HostCmd::ATTACK), 0) << "no monster and no duel: nothing to hit";

  // Both options are on, so the missing duel is the one thing that keeps the hunter from a player.
  HostMobHunter::settings.tanSat = true;
  HostMobHunter::settings.tsPlayer = true;
  HostHuntTarget t;
  EXPECT_FALSE(HostMobHunter::chooseTarget(t)) << "a player who agreed to nothing is never a target";

  duelState(0, kFar, "Nắng Sớm", -1);
  host.frames(60);
  host.key(HostKey::CODE_FIRE);
  const TestConnection::Sent* attack = host.lastOf(HostCmd::ATTACK);
  ASSERT_TRUE(attack);
  // The last four bytes are the opponent's id, 0x07D2 = 2002. kNear is on the map too but is not
  // the one in the duel.
  EXPECT_EQ(attack->payload, (std::vector<uint8_t>{0, 1, 0, 0, 0x07, 0xD2}));
  ASSERT_TRUE(HostMobHunter::chooseTarget(t));
  EXPECT_TRUE(t.isPlayer);
  EXPECT_EQ(t.id, kFar);

  // The duel still runs here, so this shows that the option is needed as well as the duel.
  HostMobHunter::settings.tsPlayer = false;
  EXPECT_FALSE(HostMobHunter::chooseTarget(t)) << "without the option the hunter leaves players alone";
}
