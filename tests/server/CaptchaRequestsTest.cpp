// Captcha answers on the shipped content: a right answer ends the captcha, a wrong one sets another
// picture, an answer with no captcha open is ignored, a hostile one is refused and changes nothing,
// an open captcha outlives a logout, and neither the answer nor the picture reaches the log.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <set>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

struct Step {
  int step = -1;
  std::string picture;  // step 0 only
};

Step decode(const ServerOut& m) {
  HostReader r(m.payload);
  Step s;
  s.step = r.readByte();
  if (s.step == 0) s.picture = r.readUTF();
  EXPECT_EQ(r.available(), 0u) << "the captcha message is read to its end";
  return s;
}

class Captcha : public WorldFixture {
 protected:
  Captcha() : WorldFixture(shipped()) {}

  // Sets a captcha through the dev control; its picture.
  std::string set() {
    auto res = world.control(kCharId, "captcha 0");
    EXPECT_TRUE(res.ok) << res.reply;
    const ServerOut* m = find(res.out.self, HostCmd::CAPTCHA);
    if (!m) {
      ADD_FAILURE() << "no captcha sent";
      return {};
    }
    Step s = decode(*m);
    EXPECT_EQ(s.step, 0);
    return s.picture;
  }
  ServerReply answer(const std::string& text) {
    return ask(HostCmd::CAPTCHA_ANSWER, [&](HostWriter& w) { w.writeUTF(text); });
  }
  ServerReply raw(const std::vector<uint8_t>& payload) {
    HostReader r(payload);
    return world.handle(kCharId, HostCmd::CAPTCHA_ANSWER, r);
  }
  // The answer the content gives for a picture.
  std::string answerOf(const std::string& picture) const {
    for (const ServerCaptcha& k : world.content().captchas)
      if (k.picture == picture) return k.answer;
    ADD_FAILURE() << "no captcha shows " << picture;
    return {};
  }
  static std::optional<Step> captchaIn(const ServerReply& r) {
    const ServerOut* m = find(r.self, HostCmd::CAPTCHA);
    if (!m) return std::nullopt;
    return decode(*m);
  }
};

}  // namespace

TEST_F(Captcha, RightAnswerEndsItAndALaterAnswerIsIgnored) {
  ASSERT_GE(world.content().captchas.size(), 2u) << "the shipped content sets captchas with several pictures";
  const std::string picture = set();
  ServerReply solved = answer(answerOf(picture));
  ASSERT_EQ(solved.self.size(), 1u) << infoOf(solved);
  auto s = captchaIn(solved);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->step, 2) << "solved: the creature leaves";
  EXPECT_TRUE(solved.others.empty());

  // The same answer again, and any other: no captcha is open, so nothing comes back.
  for (const std::string& again : {answerOf(picture), std::string("00000")}) {
    ServerReply late = answer(again);
    EXPECT_TRUE(late.self.empty()) << again;
    EXPECT_TRUE(late.others.empty());
  }
}

TEST_F(Captcha, WrongAnswerSetsAnotherPictureUntilTheRightOneEndsIt) {
  std::string picture = set();
  std::set<std::string> seen{picture};
  // Wrong in several ways a player types: other digits, one short, one too many, not digits at all.
  for (const char* wrong : {"00000", "1234", "123456", "abcde", "00000"}) {
    SCOPED_TRACE(wrong);
    ASSERT_NE(answerOf(picture), wrong);
    ServerReply rep = answer(wrong);
    EXPECT_EQ(infoOf(rep), ServerTexts::CAPTCHA_WRONG);
    auto s = captchaIn(rep);
    ASSERT_TRUE(s) << "a wrong answer sets a new captcha";
    EXPECT_EQ(s->step, 0);
    EXPECT_NE(s->picture, picture) << "never the same picture twice in a row";
    EXPECT_FALSE(answerOf(s->picture).empty());
    picture = s->picture;
    seen.insert(picture);
  }
  EXPECT_GT(seen.size(), 2u) << "the pictures vary";
  auto s = captchaIn(answer(answerOf(picture)));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->step, 2);
}

TEST_F(Captcha, AnswerWithNoCaptchaOpenIsIgnored) {
  for (const char* text : {"48213", "", "zzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
    ServerReply rep = answer(text);
    EXPECT_TRUE(rep.self.empty()) << text;
  }
  // A captcha the control ended takes no answer either.
  const std::string picture = set();
  ASSERT_TRUE(world.control(kCharId, "captcha 2").ok);
  EXPECT_TRUE(answer(answerOf(picture)).self.empty());
}

TEST_F(Captcha, HostileAnswerIsRefusedAndLeavesTheCaptchaAsItWas) {
  const std::string picture = set();
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    bool throws;  // a cut payload throws before anything changes
  };
  auto text = [](const std::string& s) {
    std::vector<uint8_t> p;
    HostWriter(p).writeUTF(s);
    return p;
  };
  const std::vector<Case> cases = {
      {"empty", text(""), false},
      {"one byte over the bound", text(std::string(ServerWorld::kCaptchaAnswerBytes + 1, '1')), false},
      {"the longest text", text(std::string(32767, '7')), false},
      {"not UTF-8", text("\xff\xfe\x80\x81\x82"), false},
      {"blanks and control characters", text("12\n45"), false},
      {"a digit in another script", text("\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5"), false},
      {"no payload", {}, true},
      {"length past the end", {0x00, 0x05, '1', '2'}, true},
      {"negative length", {0xFF, 0xFF}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.throws) {
      EXPECT_THROW(raw(c.payload), HostReadError);
      continue;
    }
    ServerReply rep = raw(c.payload);
    EXPECT_EQ(infoOf(rep), ServerTexts::BAD_REQUEST);
    EXPECT_FALSE(captchaIn(rep)) << "no new captcha for a bad answer";
  }
  // The captcha is still the one set: its own answer ends it.
  auto s = captchaIn(answer(answerOf(picture)));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->step, 2);
}

// A bot that never answers must not hunt on: attacks and pick-ups wait for the right answer, a
// wrong one holds them still, and the rest of play (moving, the boards) goes on.
TEST_F(Captcha, AttacksAndPickUpsAreRefusedUntilTheCaptchaIsAnswered) {
  // The demo character stands 40 px from the village's first item; its map has no monsters.
  auto pick = [&] { return ask(HostCmd::PICK_ITEM, [](HostWriter& w) { w.writeShort(1); }); };
  auto attack = [&](int kind) {
    return ask(HostCmd::ATTACK, [kind](HostWriter& w) { w.writeByte(0), w.writeByte(kind), w.writeInt(0); });
  };
  const int held = bagCount(8);
  std::string picture = set();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "open" : "after a wrong answer");
    EXPECT_EQ(infoOf(pick()), ServerTexts::CAPTCHA_FIRST);
    EXPECT_EQ(infoOf(attack(0)), ServerTexts::CAPTCHA_FIRST);
    EXPECT_EQ(infoOf(attack(1)), ServerTexts::CAPTCHA_FIRST);
    EXPECT_EQ(bagCount(8), held);
    EXPECT_TRUE(moveTo(490, 312).self.empty()) << "moving is not held";
    if (round == 0) picture = captchaIn(answer(answerOf(picture) == "00000" ? "11111" : "00000"))->picture;
  }
  ASSERT_EQ(captchaIn(answer(answerOf(picture)))->step, 2);
  EXPECT_EQ(infoOf(pick()), std::string(ServerTexts::PICKED) + "Bình Máu Nhỏ");
  EXPECT_EQ(bagCount(8), held + 1);
  EXPECT_EQ(infoOf(attack(0)), ServerTexts::TARGET_GONE) << "answered as any attack";
}

TEST_F(Captcha, OpenCaptchaIsAskedAgainAfterALogoutAndAnEndedOneIsNot) {
  EXPECT_FALSE(captchaIn(entry)) << "no captcha on a first entry";
  const std::string picture = set();
  world.leave(kCharId);
  auto again = world.enter(kAccount);
  ASSERT_TRUE(again);
  auto s = captchaIn(again->reply);
  ASSERT_TRUE(s) << "logging out does not escape a captcha";
  EXPECT_EQ(s->step, 0);
  EXPECT_EQ(s->picture, picture);
  // It follows the player info, which the client takes as a new session.
  auto at = [&](int8_t cmd) {
    for (size_t i = 0; i < again->reply.self.size(); ++i)
      if (again->reply.self[i].cmd == cmd) return i;
    return again->reply.self.size();
  };
  EXPECT_LT(at(HostCmd::PLAYER_INFO), at(HostCmd::CAPTCHA));

  ASSERT_EQ(captchaIn(answer(answerOf(picture)))->step, 2);
  world.leave(kCharId);
  auto third = world.enter(kAccount);
  ASSERT_TRUE(third);
  EXPECT_FALSE(captchaIn(third->reply));
}

TEST_F(Captcha, NeitherTheAnswerNorThePictureReachesTheLog) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::default_logger()->sinks().push_back(sink);
  std::vector<std::string> secrets;
  std::string picture = set();
  secrets.push_back(picture);
  ServerReply wrong = answer("00000");
  picture = captchaIn(wrong)->picture;
  secrets.push_back(picture);
  answer("");  // refused
  answer(answerOf(picture));
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::find(sinks.begin(), sinks.end(), sink));

  auto lines = sink->last_formatted();
  EXPECT_GE(lines.size(), 4u) << "the captcha's steps are logged";
  for (const std::string& p : std::vector<std::string>(secrets)) secrets.push_back(answerOf(p));
  for (const std::string& line : lines)
    for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(Captcha, ControlStepsAndContentWithoutCaptchas) {
  // The attack step sets nothing; solving by the control ends the open captcha.
  auto attack = world.control(kCharId, "captcha 1");
  ASSERT_TRUE(attack.ok);
  EXPECT_EQ(decode(*find(attack.out.self, HostCmd::CAPTCHA)).step, 1);
  EXPECT_TRUE(answer("48213").self.empty()) << "an attack opens no captcha";

  ServerWorld bare(content(), clock.fn());
  ASSERT_TRUE(bare.enter(kAccount));
  auto none = bare.control(kCharId, "captcha 0");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.reply, "the content has no captchas");
  EXPECT_TRUE(none.out.self.empty());
}
