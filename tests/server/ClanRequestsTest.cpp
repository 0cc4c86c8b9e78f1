// The clan's requests on the shipped content: members chat, give beans to a member's request, and the
// leader answers join requests; who may do which, what moves, and who hears of it.
#include <gtest/gtest.h>

#include <set>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

// Runs clan requests against one world holding three characters: kCharId, who may answer join
// requests, a plain member and an outsider. Tests put entries on the board with control lines or a
// request, take the newest entry's id from the front of the board, and send requests that name
// that id. Results are checked in three places: the info text of the reply for refusals, the board
// messages addressed to other characters for who heard, and the world's own state for what moved.
constexpr int kMember = 1002;    // "nangsom": a plain member
constexpr int kOutsider = 1003;  // "danui": in no clan
// The control lines below spell this id out as "give 17", so the two must change together.
constexpr int kBean = 17;

// One decoded board entry. Which fields are filled depends on type: text for 0 (a chat line),
// received and asked for 1 (a bean request). A join request, type 2, leaves them all at their
// defaults.
struct Board {
  int type = -1, id = 0, playerId = 0, received = 0, asked = 0;
  std::string name, text;
};

Board decodeOne(const ServerOut& m) {
  HostReader r(m.payload);
  Board b;
  EXPECT_EQ(r.readByte(), 0);
  // The comma operator fixes left-to-right order, so the reads follow the order of the bytes in
  // the payload.
  b.type = r.readByte(), b.id = r.readInt(), b.playerId = r.readInt();
  b.name = r.readUTF();
  // These two values are not checked, but they must be read to bring the reader to the part that
  // depends on the type.
  r.readByte(), r.readInt();
  if (b.type == 0) b.text = r.readUTF(), r.readByte();
  if (b.type == 1) b.received = r.readByte(), b.asked = r.readByte(), r.readByte();
  return b;
}

class Clan : public WorldFixture {
 protected:
  Clan() : WorldFixture(shippedContent()) {}
  // Both extra characters are online before each test, so a missing name among the hearers means
  // they were not told, not that they were away.
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_TRUE(world.enter("nangsom"));
    ASSERT_TRUE(world.enter("danui"));
  }
  // Writes the action byte first, then lets rest append that action's own fields; passing an empty
  // rest sends the action alone.
  ServerReply clan(int charId, int8_t action, const std::function<void(HostWriter&)>& rest) {
    return ask(
        HostCmd::CLAN_REQUEST,
        [&](HostWriter& w) {
          w.writeByte(action);
          rest(w);
        },
        charId);
  }
  ServerReply chat(int charId, const std::string& text) {
    return clan(charId, 0, [&](HostWriter& w) { w.writeUTF(text); });
  }
  ServerReply give(int charId, int id) {
    return clan(charId, 1, [&](HostWriter& w) { w.writeInt(id); });
  }
  ServerReply answer(int charId, int id, bool accept) {
    return clan(charId, 2, [&](HostWriter& w) { w.writeInt(id), w.writeBoolean(accept); });
  }
  // Relies on new entries going to the front of the board: the id returned is that of the front
  // entry right after the control line ran.
  int post(const std::string& words) {
    auto r = world.control(kCharId, "clan " + words);
    EXPECT_TRUE(r.ok) << r.reply;
    return world.clanBoard().front().id;
  }
  // The board entries each character is sent.
  static std::vector<std::pair<int, Board>> boards(const ServerReply& r) {
    std::vector<std::pair<int, Board>> out;
    // Only payloads starting with 0 carry a single entry that decodeOne can read; the empty check
    // has to come before payload[0]. Sending order is kept, which the front() and back() checks
    // depend on.
    for (const auto& [id, m] : r.others)
      if (m.cmd == HostCmd::CLAN_MESSAGE && !m.payload.empty() && m.payload[0] == 0) out.emplace_back(id, decodeOne(m));
    return out;
  }
  // A set, so it tells who was reached but not how often.
  static std::set<int> hearers(const ServerReply& r) {
    std::set<int> ids;
    for (const auto& [id, b] : boards(r)) ids.insert(id);
    return ids;
  }
  // Skips the clan name to reach the role byte: 0 for kCharId, 2 for an accepted member, -1 for a
  // character in no clan.
  static int roleIn(const ServerOut& info) {
    HostReader r(info.payload);
    r.readUTF();
    return r.readByte();
  }
};

}  // namespace

TEST_F(Clan, EntryTellsEachCharacterItsRoleAndOnlyMembersGetTheBoard) {
  const ServerOut* info = find(entry.self, HostCmd::CLAN_INFO);
  ASSERT_TRUE(info);
  HostReader r(info->payload);
  EXPECT_EQ(r.readUTF(), "Lá Phong");
  EXPECT_EQ(r.readByte(), 0);

  // Puts an entry on the board first, so that the outsider's missing board message can't be
  // explained by an empty board.
  post("chat Chào cả nhà");
  world.leave(kOutsider);
  auto outsider = world.enter("danui");
  ASSERT_TRUE(outsider);
  ASSERT_TRUE(find(outsider->reply.self, HostCmd::CLAN_INFO));
  EXPECT_EQ(roleIn(*find(outsider->reply.self, HostCmd::CLAN_INFO)), -1);
  EXPECT_FALSE(find(outsider->reply.self, HostCmd::CLAN_MESSAGE)) << "the board is the members'";
}

TEST_F(Clan, ChatReachesEveryMemberOnlineAndOutsidersMayNotChat) {
  ServerReply r = chat(kMember, "  Ai đi hái nấm không?  ");
  EXPECT_EQ(hearers(r), (std::set<int>{kCharId, kMember}));
  Board b = boards(r).front().second;
  EXPECT_EQ(b.text, "Ai đi hái nấm không?");
  EXPECT_EQ(b.name, "Nắng Sớm");
  EXPECT_EQ(b.playerId, kMember);

  const size_t before = world.clanBoard().size();
  EXPECT_EQ(infoOf(chat(kOutsider, "xin chào")), ServerTexts::NOT_IN_CLAN);
  EXPECT_EQ(infoOf(chat(kMember, "   ")), ServerTexts::BAD_REQUEST);
  // One byte past the limit; 'a' takes one byte in UTF-8, so the count is exact.
  EXPECT_EQ(infoOf(chat(kMember, std::string(ServerWorld::kClanChatBytes + 1, 'a'))), ServerTexts::BAD_REQUEST);
  EXPECT_EQ(world.clanBoard().size(), before);
}

TEST_F(Clan, AGivenBeanLeavesTheGiverReachesTheAskerAndEveryBoardCountsIt) {
  // Two beans against a request for two: the first gift leaves 1 in the bag and counts 1 of 2, the
  // second leaves 0 and fills the request.
  ASSERT_TRUE(world.control(kCharId, "give 17 2").ok);
  // A request in the name of a content member without an account: the bean simply goes.
  const int id = post("beans 0 2");
  const int askerBefore = bagCount(kBean, kMember);

  ServerReply r = give(kCharId, id);
  EXPECT_EQ(infoOf(r), ServerTexts::CLAN_BEAN_GIVEN);
  EXPECT_EQ(bagCount(kBean), 1);
  EXPECT_EQ(hearers(r), (std::set<int>{kCharId, kMember}));
  EXPECT_EQ(boards(r).front().second.received, 1);
  EXPECT_EQ(bagCount(kBean, kMember), askerBefore) << "the asker has no account here";

  EXPECT_EQ(infoOf(give(kOutsider, id)), ServerTexts::NOT_IN_CLAN);
  // The request is still at 1 of 2 here, so the refusal comes from the member's empty bag and not
  // from a full request.
  EXPECT_EQ(infoOf(give(kMember, id)), ServerTexts::CLAN_NO_BEAN);
  EXPECT_EQ(infoOf(give(kCharId, 9999)), ServerTexts::CLAN_NO_MESSAGE);
  // The id exists but belongs to a chat line, and gets the same answer as an unknown id.
  EXPECT_EQ(infoOf(give(kCharId, post("chat không phải xin đậu"))), ServerTexts::CLAN_NO_MESSAGE);
  ASSERT_EQ(give(kCharId, id).others.size(), 2u);
  EXPECT_EQ(bagCount(kBean), 0);
  // A fresh bean is needed here, otherwise an empty bag could be the reason for the refusal
  // instead of the full request.
  ASSERT_TRUE(world.control(kCharId, "give 17 1").ok);
  EXPECT_EQ(infoOf(give(kCharId, id)), ServerTexts::CLAN_BEANS_FULL);
  EXPECT_EQ(bagCount(kBean), 1) << "a refused gift keeps the bean";
}

TEST_F(Clan, ABeanForAMembersOwnRequestArrivesInItsBagAndNobodyServesItself) {
  ASSERT_TRUE(world.control(kCharId, "give 17 1").ok);
  // The asker holds a bean too, so its refusal below is about serving itself, not about having
  // nothing to give.
  ASSERT_TRUE(world.control(kMember, "give 17 1").ok);
  ASSERT_TRUE(world.control(kMember, "clan ask 3").ok);
  const int id = world.clanBoard().front().id;
  EXPECT_EQ(world.clanBoard().front().playerId, kMember);

  EXPECT_EQ(infoOf(give(kMember, id)), ServerTexts::CLAN_OWN_REQUEST);
  EXPECT_EQ(bagCount(kBean, kMember), 1);
  ServerReply r = give(kCharId, id);
  EXPECT_EQ(bagCount(kBean), 0);
  EXPECT_EQ(bagCount(kBean, kMember), 2);
  bool bagSent = false;
  for (const auto& [to, m] : r.others) bagSent = bagSent || (to == kMember && m.cmd == HostCmd::BAG);
  EXPECT_TRUE(bagSent) << "the asker online sees its bag";
  EXPECT_FALSE(world.control(kOutsider, "clan ask 3").ok) << "only a member asks";
}

TEST_F(Clan, OnlyTheLeaderAnswersAJoinRequestAndAnAcceptedCharacterBecomesAMember) {
  const int id = post("join Đá Núi");
  EXPECT_EQ(world.clanBoard().front().playerId, kOutsider);
  EXPECT_EQ(infoOf(answer(kMember, id, true)), ServerTexts::CLAN_NOT_LEADER);
  EXPECT_EQ(world.character(kOutsider)->clanRole, -1);

  ServerReply r = answer(kCharId, id, true);
  EXPECT_EQ(world.character(kOutsider)->clanRole, 2);
  // The newcomer is among the hearers, so it already counts as a member when the board line goes
  // out.
  EXPECT_EQ(hearers(r), (std::set<int>{kCharId, kMember, kOutsider}));
  bool told = false;
  for (const auto& [to, m] : r.others)
    if (to == kOutsider && m.cmd == HostCmd::CLAN_INFO) told = roleIn(m) == 2;
  EXPECT_TRUE(told) << "the new member hears its role";
  Board b = boards(r).back().second;
  // The answer rewrites the request under its old id; type and text change, and a second answer no
  // longer finds a join request.
  EXPECT_EQ(b.id, id);
  EXPECT_EQ(b.type, 0) << "the request becomes a line on every board";
  EXPECT_EQ(b.text, std::string("Đá Núi") + ServerTexts::CLAN_JOINED);
  EXPECT_EQ(infoOf(answer(kCharId, id, true)), ServerTexts::CLAN_NO_MESSAGE) << "answered once";
  EXPECT_EQ(infoOf(chat(kOutsider, "Cảm ơn bang chủ")), "");

  // A refusal changes no membership.
  const int other = post("join Khách Lạ");
  ServerReply no = answer(kCharId, other, false);
  EXPECT_EQ(boards(no).front().second.text, std::string("Khách Lạ") + ServerTexts::CLAN_REFUSED);
}

TEST_F(Clan, ACutRequestOrAnUnknownActionChangesNothing) {
  const int id = post("join Đá Núi");
  // Action 2 followed by two bytes, where the entry id needs four: the read throws, and the
  // request must still be waiting as type 2 afterwards.
  std::vector<uint8_t> payload = {2, 0, 0};
  HostReader r(payload);
  EXPECT_THROW(world.handle(kCharId, HostCmd::CLAN_REQUEST, r), HostReadError);
  EXPECT_EQ(world.clanBoard().front().type, 2);
  EXPECT_EQ(infoOf(clan(kCharId, 9, [](HostWriter&) {})), ServerTexts::BAD_REQUEST);
  (void)id;
}

TEST_F(Clan, MembershipIsSaved) {
  const int id = post("join Đá Núi");
  answer(kCharId, id, true);
  nlohmann::json state = world.saveState();
  // A second world built from the same content, so the role 2 checked below can only come from the
  // loaded state.
  ServerWorld fresh(shippedContent(), clock.fn());
  std::string error;
  ASSERT_TRUE(fresh.loadState(state, error)) << error;
  EXPECT_EQ(fresh.character(kOutsider)->clanRole, 2);
}

TEST_F(Clan, AServerPlayersClanInvitationComesOnceWhenDueAndAcceptingJoinsTheClan) {
  // "Mơ Hái Nấm" on the first map invites after 40 s: only the one in no clan hears it.
  clock.ms += 39000;
  auto invitations = [](const ServerReply& r) {
    std::vector<std::pair<int, int>> out;  // (to, invitation id)
    for (const auto& [to, m] : r.others)
      if (m.cmd == HostCmd::INVITATION) out.emplace_back(to, HostReader(m.payload).readInt());
    return out;
  };
  EXPECT_TRUE(invitations(world.step()).empty());
  // 39 s plus 1 s reaches the 40 s exactly, so the invitation is due at that moment and not only
  // after it.
  clock.ms += 1000;
  auto sent = invitations(world.step());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kOutsider);
  EXPECT_TRUE(invitations(world.step()).empty()) << "once";

  auto accept = [&](int charId, int id) {
    return ask(
        HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(id); }, charId);
  };
  // A wrong character's attempt must not use the invitation up: the outsider accepts the same id
  // right after.
  EXPECT_EQ(infoOf(accept(kMember, sent[0].second)), ServerTexts::INVITATION_GONE) << "not its invitation";
  ServerReply r = accept(kOutsider, sent[0].second);
  EXPECT_EQ(world.character(kOutsider)->clanRole, 2);
  ASSERT_TRUE(find(r, HostCmd::CLAN_INFO));
  EXPECT_EQ(roleIn(*find(r, HostCmd::CLAN_INFO)), 2);
  EXPECT_EQ(hearers(r), (std::set<int>{kCharId, kMember})) << "the members see the newcomer's line";
  EXPECT_EQ(infoOf(accept(kOutsider, sent[0].second)), ServerTexts::INVITATION_GONE) << "accepted once";
}

TEST_F(Clan, AnInvitationLeftToRunOutChangesNothing) {
  auto r = world.control(kOutsider, "invite clan");
  ASSERT_TRUE(r.ok) << r.reply;
  const int id = HostReader(find(r.out.self, HostCmd::INVITATION)->payload).readInt();
  // Moves the clock to exactly the end of the lifetime, when the invitation already counts as
  // gone.
  clock.ms += ServerWorld::kInvitationSeconds * 1000;
  world.step();
  EXPECT_EQ(infoOf(ask(
                HostCmd::INVITATION_ACCEPT, [&](HostWriter& w) { w.writeInt(id); }, kOutsider)),
            ServerTexts::INVITATION_GONE);
  EXPECT_EQ(world.character(kOutsider)->clanRole, -1);
}
