// A player's own invitations and duels on the shipped content, without sockets: every refusal of an
// invitation, a challenge accepted and fought to 1 HP, the ways a duel ends early (leaving the zone,
// the server, or dying), and a server player that takes a challenge and fights back.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

// Plays invitations and duels through the world's message interface and checks the replies it
// returns. A duel runs along one path: INVITE_SEND brings the target an INVITATION whose first
// field is an id, INVITATION_ACCEPT with that id sends DUEL_STATE to both sides, and each ATTACK
// yields PLAYER_HURT until a closing DUEL_STATE names the winner. The fixture wraps these
// requests, and the decoders turn payloads back into fields. Time moves only when a test adds to
// clock.ms, and what falls due by time shows up in the reply of world.step().
constexpr int kMember = 1002;    // "nangsom": a plain member, 60 px right of the demo character
constexpr int kOutsider = 1003;  // "danui": in no clan, 60 px left
constexpr int kBot = 9001;       // "Mơ Hái Nấm" on the same map: takes challenges
constexpr int kFarBot = 9002;    // on another map
enum Kind { kClan = 0, kDuel = 1, kTrade = 2 };

// Throws rather than asserts, because it returns a value and runs while the fixture is being
// constructed, where gtest's fatal assertions cannot be used. The content is moved out of the
// loaded result, which is dropped afterwards.
ServerContent shipped() {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  if (!c) throw std::runtime_error("shipped content: " + error);
  return std::move(*c);
}

// As the tests read it, state 0 is a running duel with winner -1, and state 1 is an ended one with
// the winner's id. The default of -1 matches neither.
struct DuelState {
  int state = -1, opponent = 0, winner = 0;
  std::string name;
};
// The reads must stay in payload order; the comma operator runs them left to right. The check that
// nothing is left over catches a field added to the message but not read here.
DuelState decodeState(const ServerOut& m) {
  HostReader r(m.payload);
  DuelState d;
  d.state = r.readByte(), d.opponent = r.readInt(), d.name = r.readUTF(), d.winner = r.readInt();
  EXPECT_EQ(r.available(), 0u);
  return d;
}

struct Hurt {
  int target = 0, hp = 0, hpMax = 0, damage = 0, attacker = 0, skill = 0;
};
// Reads five ints and then the skill as a single byte, and like decodeState it expects the payload
// to be used up.
Hurt decodeHurt(const ServerOut& m) {
  HostReader r(m.payload);
  Hurt h;
  h.target = r.readInt(), h.hp = r.readInt(), h.hpMax = r.readInt(), h.damage = r.readInt();
  h.attacker = r.readInt(), h.skill = r.readByte();
  EXPECT_EQ(r.available(), 0u);
  return h;
}

class Duels : public WorldFixture {
 protected:
  Duels() : WorldFixture(shipped()) {}
  // The base fixture is set up first, since both players enter the world it prepares.
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_TRUE(world.enter("nangsom"));
    ASSERT_TRUE(world.enter("danui"));
  }
  ServerReply invite(int from, int kind, int target) {
    return ask(
        HostCmd::INVITE_SEND, [&](HostWriter& w) { w.writeByte(kind), w.writeInt(target); }, from);
  }
  ServerReply accept(int charId, int id) {
    return ask(
        HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(id); }, charId);
  }
  ServerReply attack(int from, int skill, int target) {
    return ask(
        HostCmd::ATTACK, [&](HostWriter& w) { w.writeByte(skill), w.writeByte(1), w.writeInt(target); }, from);
  }
  // The messages of one code for one character, wherever the reply put them.
  static std::vector<ServerOut> to(const ServerReply& r, int charId, int8_t cmd, int self = kCharId) {
    std::vector<ServerOut> out;
    // r.self holds what goes back to whoever made the request and carries no id, so the caller
    // says who that was. After accept(kMember, id), self must be kMember; with the default, the
    // member's own messages would be counted as the demo character's.
    if (charId == self)
      for (const auto& m : r.self)
        if (m.cmd == cmd) out.push_back(m);
    for (const auto& [id, m] : r.others)
      if (id == charId && m.cmd == cmd) out.push_back(m);
    return out;
  }
  // Demo challenges the member, who accepts: the duel runs.
  void startDuel() {
    ServerReply sent = invite(kCharId, kDuel, kMember);
    auto inv = to(sent, kMember, HostCmd::INVITATION);
    ASSERT_EQ(inv.size(), 1u) << infoOf(sent);
    // The invitation id is the first int of the payload, and it is what the accepting side sends
    // back.
    ServerReply r = accept(kMember, HostReader(inv[0].payload).readInt());
    ASSERT_EQ(to(r, kMember, HostCmd::DUEL_STATE, kMember).size(), 1u);
  }
};

}  // namespace

TEST_F(Duels, AnInvitationIsRefusedWithAMessageUnlessItsTargetIsThereFreeAndRight) {
  struct Case {
    const char* what;
    int from, kind, target;
    const char* info;
  };
  const std::vector<Case> cases = {
      {"a kind that does not exist", kCharId, 7, kMember, ServerTexts::BAD_REQUEST},
      {"oneself", kCharId, kDuel, kCharId, ServerTexts::INVITE_SELF},
      {"an id of nobody", kCharId, kDuel, 4242, ServerTexts::PLAYER_GONE},
      {"a server player of another map", kCharId, kDuel, kFarBot, ServerTexts::PLAYER_ELSEWHERE},
      {"a clan invitation from a plain member", kMember, kClan, kOutsider, ServerTexts::CLAN_CANNOT_INVITE},
      {"a clan invitation from someone in no clan", kOutsider, kClan, kMember, ServerTexts::CLAN_CANNOT_INVITE},
      {"a clan invitation to a member", kCharId, kClan, kMember, ServerTexts::CLAN_ALREADY},
  };
  // All cases run in the same world, which works because a refusal changes nothing: it tells the
  // sender why and sends nothing to others.
  for (const Case& c : cases) {
    ServerReply r = invite(c.from, c.kind, c.target);
    EXPECT_EQ(infoOf(r), c.info) << c.what;
    EXPECT_TRUE(r.others.empty()) << c.what << ": nobody else hears of it";
  }

  // The demo character's earlier refused attempts must not count as pending, or this invitation
  // would not go out.
  EXPECT_EQ(to(invite(kCharId, kDuel, kMember), kMember, HostCmd::INVITATION).size(), 1u);
  EXPECT_EQ(infoOf(invite(kCharId, kDuel, kMember)), ServerTexts::INVITE_PENDING) << "one at a time";
  // Moving the clock by the full lifetime and stepping the world once is enough for the open
  // invitation to lapse, which frees the sender to invite the same player again.
  clock.ms += ServerWorld::kInvitationSeconds * 1000;
  world.step();
  EXPECT_EQ(to(invite(kCharId, kDuel, kMember), kMember, HostCmd::INVITATION).size(), 1u) << "once it ran out";

  world.leave(kOutsider);
  // The new challenge to the member is still open here, yet the answer is about the missing target
  // and not INVITE_PENDING.
  EXPECT_EQ(infoOf(invite(kCharId, kDuel, kOutsider)), ServerTexts::PLAYER_GONE) << "gone offline";
  ASSERT_TRUE(world.enter("danui"));
  // The killed player stays online, so the refusal differs from the one for a player who is gone.
  // Being dead also stops that player from inviting others, as the next request shows.
  ASSERT_TRUE(world.control(kOutsider, "kill").ok);
  EXPECT_EQ(infoOf(invite(kCharId, kDuel, kOutsider)), ServerTexts::PLAYER_DOWN);
  ServerReply dead = invite(kOutsider, kDuel, kCharId);
  EXPECT_EQ(infoOf(dead), ServerTexts::DEAD);
  EXPECT_TRUE(dead.others.empty());
}

TEST_F(Duels, DuellistsAreBusyForOtherInvitationsAndTheirAcceptance) {
  // This challenge is sent before the duel and its id is kept. It does not block startDuel(), so
  // one player can have open invitations from two senders at once.
  const int stale =
      HostReader(to(invite(kOutsider, kDuel, kMember), kMember, HostCmd::INVITATION)[0].payload).readInt();
  startDuel();
  // Busy is checked on three sides: the invited player, the sender, even for a trade, and the
  // player who accepts an invitation that was sent before the duel began.
  EXPECT_EQ(infoOf(invite(kOutsider, kDuel, kCharId)), ServerTexts::PLAYER_BUSY);
  EXPECT_EQ(infoOf(invite(kCharId, kTrade, kOutsider)), ServerTexts::SELF_BUSY);
  EXPECT_EQ(infoOf(accept(kMember, stale)), ServerTexts::SELF_BUSY) << "an older challenge cannot start a second duel";
}

TEST_F(Duels, AnAcceptedChallengeIsFoughtWithTheSkillsUntilTheLoserStandsAt1Hp) {
  ServerReply sent = invite(kCharId, kDuel, kMember);
  EXPECT_EQ(infoOf(sent), ServerTexts::INVITE_SENT);
  auto inv = to(sent, kMember, HostCmd::INVITATION);
  ASSERT_EQ(inv.size(), 1u);
  // The payload holds the id, the kind, the sender's id and a ready-made text, read in that order.
  HostReader ir(inv[0].payload);
  const int id = ir.readInt();
  EXPECT_EQ(ir.readByte(), kDuel);
  EXPECT_EQ(ir.readInt(), kCharId);
  EXPECT_EQ(ir.readUTF(), "Lãng Du thách đấu với bạn");

  EXPECT_EQ(infoOf(attack(kCharId, 0, kMember)), ServerTexts::NOT_OPPONENT) << "not before it is accepted";
  ServerReply started = accept(kMember, id);
  // Each side is told the id and name of the other. The member made the accepting request, so self
  // is kMember for both lookups: the member's copy is in r.self, the demo character's in r.others.
  for (auto [who, opponent, name] :
       {std::tuple{kCharId, kMember, "Nắng Sớm"}, std::tuple{kMember, kCharId, "Lãng Du"}}) {
    auto s = to(started, who, HostCmd::DUEL_STATE, kMember);
    ASSERT_EQ(s.size(), 1u) << who;
    DuelState d = decodeState(s[0]);
    EXPECT_EQ(d.state, 0);
    EXPECT_EQ(d.opponent, opponent);
    EXPECT_EQ(d.name, name);
    EXPECT_EQ(d.winner, -1);
  }
  EXPECT_EQ(infoOf(attack(kOutsider, 0, kMember)), ServerTexts::NOT_OPPONENT) << "only the duellists fight";

  // The skills' own rules hold: one blow, then that skill waits for its cooldown.
  ServerReply first = attack(kCharId, 0, kMember);
  // The outsider is only a bystander, so finding the blow there shows that it goes to the zone and
  // not just to the two fighters. The numbers fit together: 1300 less 30 leaves 1270.
  auto hurt = to(first, kOutsider, HostCmd::PLAYER_HURT);
  ASSERT_EQ(hurt.size(), 1u) << "everyone in the zone sees the blow";
  Hurt h = decodeHurt(hurt[0]);
  EXPECT_EQ(h.target, kMember);
  EXPECT_EQ(h.hp, 1270);
  EXPECT_EQ(h.hpMax, 1300);
  EXPECT_EQ(h.damage, 30);
  EXPECT_EQ(h.attacker, kCharId);
  EXPECT_EQ(h.skill, 0);
  EXPECT_EQ(to(first, kMember, HostCmd::CHAR_STATS).size(), 1u) << "the one hit gets its stats";
  // The clock has not moved since the first blow, so the same skill is still waiting.
  EXPECT_EQ(infoOf(attack(kCharId, 0, kMember)), ServerTexts::SKILL_COOLDOWN);
  ASSERT_EQ(infoOf(moveTo(300, 312)), "");
  // The wait lets the skill cool down, so the refusal that follows can only be about distance.
  clock.ms += 10000;
  EXPECT_EQ(infoOf(attack(kCharId, 0, kMember)), ServerTexts::TARGET_TOO_FAR);
  ASSERT_EQ(infoOf(moveTo(480, 312)), "");

  // Every skill, each time all have cooled down, until the member is down to its last point.
  std::optional<DuelState> end;
  int lastHp = 1270;
  // Ten rounds of five skills allow at most 50 blows, so a duel that never ends fails at the check
  // after the loop instead of hanging the test.
  for (int round = 0; round < 10 && !end; ++round) {
    clock.ms += 8000;
    for (int skill : {13, 4, 17, 2, 0}) {
      ServerReply r = attack(kCharId, skill, kMember);
      ASSERT_EQ(infoOf(r), "") << "skill " << skill;
      Hurt blow = decodeHurt(to(r, kMember, HostCmd::PLAYER_HURT)[0]);
      EXPECT_GE(blow.hp, 1);
      // This also covers the last blow, which is cut short to leave 1 HP. A blow of 30 against 20
      // HP would have to be reported as 19.
      EXPECT_EQ(blow.damage, lastHp - blow.hp) << "the damage told is the HP lost";
      lastHp = blow.hp;
      auto ends = to(r, kMember, HostCmd::DUEL_STATE);
      // The end arrives in the same reply as the blow that caused it. The loop has to stop there,
      // because a further attack would be answered with NOT_OPPONENT and fail the check on infoOf.
      if (!ends.empty()) {
        end = decodeState(ends[0]);
        auto mine = to(r, kCharId, HostCmd::DUEL_STATE);
        ASSERT_EQ(mine.size(), 1u) << "both are told";
        EXPECT_EQ(decodeState(mine[0]).state, 1);
        EXPECT_EQ(decodeState(mine[0]).winner, kCharId);
        break;
      }
    }
  }
  ASSERT_TRUE(end) << "the duel ended";
  EXPECT_EQ(end->state, 1);
  EXPECT_EQ(end->opponent, kCharId);
  EXPECT_EQ(end->winner, kCharId);
  EXPECT_EQ(world.character(kMember)->hp, 1) << "a duel never kills";
  // Waits out the cooldown first, so that the refusal comes from the duel being over and not from
  // the skill.
  clock.ms += 8000;
  EXPECT_EQ(infoOf(attack(kCharId, 0, kMember)), ServerTexts::NOT_OPPONENT) << "the fight is over";
}

TEST_F(Duels, LeavingTheZoneOrTheServerOrDyingLosesTheDuel) {
  struct Case {
    const char* what;
    // Gives back the reply in which the end of the duel is announced. For a death that is the
    // reply of the next world.step(), not the one of the kill command.
    std::function<ServerReply()> end;
  };
  const std::vector<Case> cases = {
      {"the member changes zone",
       [&] {
         return ask(
             HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(1); }, kMember);
       }},
      {"the member's session ends", [&] { return world.leave(kMember); }},
      {"the member dies",
       [&] {
         EXPECT_TRUE(world.control(kMember, "kill").ok);
         return world.step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDuel();
    ServerReply r = c.end();
    // In the first case the member makes the request, so self is kMember and the demo character's
    // message is looked for among the others. The same lookup fits leave() and step().
    auto told = to(r, kCharId, HostCmd::DUEL_STATE, kMember);
    ASSERT_EQ(told.size(), 1u) << c.what;
    DuelState d = decodeState(told[0]);
    EXPECT_EQ(d.state, 1) << c.what;
    EXPECT_EQ(d.winner, kCharId) << c.what << ": the one who stayed wins";
    EXPECT_EQ(infoOf(attack(kCharId, 0, kMember)), ServerTexts::NOT_OPPONENT) << c.what;
    // Back as it was for the next case (the death comes last).
    if (!world.isOnline(kMember)) {
      ASSERT_TRUE(world.enter("nangsom"));
    }
    // The zone is read after the member is back online. Whoever changed zone returns to zone 0, so
    // the next startDuel() finds both players together again.
    if (world.character(kMember)->zone != 0)
      ask(
          HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(0); }, kMember);
    clock.ms += 10000;
  }
}

TEST_F(Duels, AServerPlayerTakesAChallengeAfterItsTimeFightsBackAndStandsWholeAfterLosing) {
  // It walks from x 220 to the right at 30 px a second; the character keeps beside it.
  auto botX = [&] {
    // One round trip is 1080 px, 540 each way between x 220 and x 760. After 3 s it has walked 90
    // px and stands at 310; after 20 s it has walked 600 px, 60 of them on the way back, and
    // stands at 700.
    const int walked = static_cast<int>((clock.ms - kStartMs) * 30 / 1000 % 1080);
    return walked <= 540 ? 220 + walked : 760 - (walked - 540);
  };
  // The position depends on the clock alone, so this has to be called again after each time jump
  // and before anything that needs the two to be close.
  auto follow = [&] { ASSERT_EQ(infoOf(moveTo(botX() - 20, 312)), ""); };
  follow();
  // The clan invitation is declined at once and leaves nothing pending, so the challenge sent next
  // still goes out.
  EXPECT_EQ(infoOf(invite(kCharId, kClan, kBot)), std::string("Mơ Hái Nấm") + ServerTexts::INVITE_DECLINED)
      << "it takes challenges and trade requests only";
  EXPECT_EQ(infoOf(invite(kCharId, kDuel, kBot)), ServerTexts::INVITE_SENT);
  EXPECT_EQ(infoOf(invite(kCharId, kDuel, kBot)), ServerTexts::INVITE_PENDING) << "while it thinks it over";
  // The answer is due 3000 ms after the challenge: a step at 2900 ms brings nothing, and the one
  // 100 ms later starts the duel.
  clock.ms += 2900;
  EXPECT_TRUE(to(world.step(), kCharId, HostCmd::DUEL_STATE).empty()) << "it answers after a moment";
  clock.ms += 100;
  follow();
  auto start = to(world.step(), kCharId, HostCmd::DUEL_STATE);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(decodeState(start[0]).opponent, kBot);
  EXPECT_EQ(decodeState(start[0]).name, "Mơ Hái Nấm");

  bool hitBack = false;
  std::optional<DuelState> end;
  std::vector<std::pair<int, ServerOut>> whole;  // what the zone is told of it afterwards
  for (int round = 0; round < 10 && !end; ++round) {
    // A round is split into 1500 ms and 6500 ms. The step after the first part lets the server
    // player strike, and the 8000 ms in total let the three skills used below cool down again.
    clock.ms += 1500;
    follow();
    for (const auto& m : to(world.step(), kCharId, HostCmd::PLAYER_HURT)) {
      Hurt h = decodeHurt(m);
      // Only the server player's own blows are of interest; its damage is the same 45 each time.
      if (h.attacker != kBot) continue;
      hitBack = true;
      EXPECT_EQ(h.target, kCharId);
      EXPECT_EQ(h.damage, 45);
    }
    clock.ms += 6500;
    follow();
    for (int skill : {13, 4, 17}) {
      ServerReply r = attack(kCharId, skill, kBot);
      ASSERT_EQ(infoOf(r), "") << "skill " << skill;
      if (auto e = to(r, kCharId, HostCmd::DUEL_STATE); !e.empty()) {
        end = decodeState(e[0]);
        // The blow that ends the duel also brings the bystanders a new PLAYER_ENTER for the loser,
        // so it is collected from the same reply.
        for (const auto& m : to(r, kMember, HostCmd::PLAYER_ENTER)) whole.emplace_back(kMember, m);
        break;
      }
    }
  }
  EXPECT_TRUE(hitBack) << "the server player fights back";
  ASSERT_TRUE(end);
  EXPECT_EQ(end->winner, kCharId);
  EXPECT_GE(me().hp, 1);
  ASSERT_EQ(whole.size(), 1u) << "the others see it whole again";
  HostReader r(whole[0].second.payload);
  EXPECT_EQ(r.readInt(), kBot);
  // Skips the fields between the id and the HP. Their types and order must match the message, or
  // the 900 HP would be read from the wrong bytes.
  r.readUTF(), r.readByte(), r.readShort(), r.readShort(), r.readShort();
  EXPECT_EQ(r.readInt(), 900);
}
