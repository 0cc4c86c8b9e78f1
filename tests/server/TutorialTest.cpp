// The tutorial of a new account: where it starts, which deed moves each step on, its end by playing or
// by the dev control, its saved step, and the content checks of tutorial.json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"

using namespace ServerTest;

namespace {

// Plays a three-step tutorial on a world held in memory and reads the TUTORIAL messages it sends
// back. The fixture lays two NPCs and the tutorial over the test content, then enters a second
// account beside the demo character. The tests send moves and chat lines as that newcomer, decode
// the answers with decodeStep and compare them with the stored mainTaskId and tutorialStep. Within
// a test the requests build on each other, so their order matters. The TutorialContent tests need
// no world: they hand content straight to the loader.
constexpr int kNewcomer = 1002;  // "ban" of the test content has no task of its own
constexpr const char* kNewAccount = "ban";

// The test world's first map with two NPCs, and a tutorial of three steps on it.
std::map<std::string, std::string> tutorialFiles(const std::string& tutorial) {
  // Starts from the full test map file, so the exits and the ground stay as they are and just the
  // first map's NPC list is replaced.
  nlohmann::json maps = nlohmann::json::parse(contentFiles().at("maps.json"));
  // nlohmann::json reads an inner brace list made of string-first pairs as an object, and the
  // outer list of two such objects as an array. Both NPCs stand at y 312, the top of the ground.
  maps["maps"][0]["npcs"] = {{{"templateId", 7}, {"x", 300}, {"y", 312}, {"name", "Bà Lụa"}},
                             {{"templateId", 8}, {"x", 700}, {"y", 312}, {"name", "Thợ Rèn Tư"}}};
  // Holds just the two files that differ; they have to be laid over a full set of content files
  // before a load.
  return {{"maps.json", maps.dump()}, {"tutorial.json", tutorial}};
}

// The say step stands between the two npc steps, so a test can tell a deed done too early from one
// done in its turn. Finishing takes mainTaskId from 0 to 2.
const char* const kTutorial = R"({"mainTaskId": 0, "nextTaskId": 2, "map": 0, "doneText": "Xong",
  "steps": [{"do": "npc", "npc": 7, "text": "Bước 1"}, {"do": "say", "text": "Bước 2"},
            {"do": "npc", "npc": 8, "text": "Bước 3"}]})";

// One TUTORIAL message in wire order. During the tutorial step counts from 0 and text is that
// step's text; the end message has step -1, the next task in task and doneText in text.
struct Step {
  int task = 0, step = 0, count = 0;
  std::string text;
};

Step decodeStep(const ServerOut& m) {
  HostReader r(m.payload);
  Step s;
  s.task = r.readShort();
  s.step = r.readByte();
  s.count = r.readByte();
  s.text = r.readUTF();
  // Bytes left over would mean that the message has grown beyond the layout read here.
  EXPECT_EQ(r.available(), 0u);
  return s;
}

class Tutorial : public WorldFixture {
 protected:
  Tutorial() : WorldFixture(content(tutorialFiles(kTutorial))) {}
  // GoogleTest calls the most derived SetUp, so the base one must be called here to enter the demo
  // character and fill entry.
  void SetUp() override {
    WorldFixture::SetUp();
    auto e = world.enter(kNewAccount);
    ASSERT_TRUE(e);
    newcomerEntry = std::move(e->reply);
  }
  ServerReply say(const std::string& text) {
    return ask(
        HostCmd::PLAYER_CHAT, [&](HostWriter& w) { w.writeUTF(text); }, kNewcomer);
  }
  // Returns a copy of the state at this moment; call it again after a request to see what changed.
  ServerCharacter newcomer() const { return *world.character(kNewcomer); }
  ServerReply newcomerEntry;
};

}  // namespace

TEST_F(Tutorial, ANewAccountStartsInItAfterItsMapAndAnAccountWithATaskDoesNot) {
  ASSERT_GE(newcomerEntry.self.size(), 2u);
  EXPECT_EQ(decodePlayer(newcomerEntry.self[0].payload).mainTaskId, 0);
  // Searches by iterator because the position counts here as well as the presence: the offset must
  // be at least 2, behind the player at 0 and the map at 1.
  auto at = std::find_if(newcomerEntry.self.begin(), newcomerEntry.self.end(),
                         [](const ServerOut& m) { return m.cmd == HostCmd::TUTORIAL; });
  ASSERT_NE(at, newcomerEntry.self.end());
  EXPECT_GT(at - newcomerEntry.self.begin(), 1) << "after the player and its map";
  Step s = decodeStep(*at);
  EXPECT_EQ(s.task, 0);
  EXPECT_EQ(s.step, 0);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.text, "Bước 1");
  EXPECT_FALSE(find(entry, HostCmd::TUTORIAL)) << "the demo character is past it";
  EXPECT_EQ(me().mainTaskId, 5);
}

TEST_F(Tutorial, EachStepMovesOnOnlyByItsOwnDeedAndTheLastOneGivesTheNextTask) {
  struct Case {
    const char* what;
    std::function<ServerReply()> act;
    int step;          // the message's step; -2: no message
    const char* text;  // the message's text
  };
  // The cases run in this order on one world, each from the step the last one left. With the NPCs
  // at x 300 and 700, a distance of 40 counts (340, 260, 660), while 50 (650) and 120 (420) do
  // not. A line of spaces does not count as said.
  const Case cases[] = {
      {"a move that is not beside the NPC", [this] { return moveTo(420, 312, kNewcomer); }, -2, ""},
      {"a line said before its step", [this] { return say("Chào"); }, -2, ""},
      {"beside the first NPC", [this] { return moveTo(300 + 40, 312, kNewcomer); }, 1, "Bước 2"},
      {"beside it again", [this] { return moveTo(300 - 40, 312, kNewcomer); }, -2, ""},
      {"an empty line", [this] { return say("   "); }, -2, ""},
      {"a line", [this] { return say("Chào Bà Lụa"); }, 2, "Bước 3"},
      {"a move short of the last NPC", [this] { return moveTo(650, 312, kNewcomer); }, -2, ""},
      {"beside the last NPC", [this] { return moveTo(700 - 40, 312, kNewcomer); }, -1, "Xong"},
      {"a line after the end", [this] { return say("Chào"); }, -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerReply r = c.act();
    const ServerOut* m = find(r, HostCmd::TUTORIAL);
    // The end message already uses -1 as its step, so "no message" needs a value of its own.
    if (c.step == -2) {
      EXPECT_FALSE(m);
      continue;
    }
    // Stops the whole test, as the cases after a missed step would start from the wrong one.
    ASSERT_TRUE(m);
    Step s = decodeStep(*m);
    EXPECT_EQ(s.step, c.step);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.task, c.step == -1 ? 2 : 0);
  }
  EXPECT_EQ(newcomer().mainTaskId, 2);
  world.leave(kNewcomer);
  auto again = world.enter(kNewAccount);
  ASSERT_TRUE(again);
  EXPECT_FALSE(find(again->reply, HostCmd::TUTORIAL)) << "a finished tutorial is not sent again";
  EXPECT_EQ(decodePlayer(again->reply.self[0].payload).mainTaskId, 2);
}

TEST_F(Tutorial, AStepAskingForWhereTheCharacterStandsIsDoneWithTheOneBeforeIt) {
  // Standing at 300 finishes step 0. The walk to 700 then changes nothing, because step 1 wants a
  // line; once the line is said, step 2 finds the character already beside NPC 8 and ends too.
  ASSERT_TRUE(find(moveTo(300, 312, kNewcomer), HostCmd::TUTORIAL));
  EXPECT_FALSE(find(moveTo(700, 312, kNewcomer), HostCmd::TUTORIAL)) << "the line comes first";
  ServerReply r = say("Chào");
  // Two steps end in one request, yet one message goes out, with the final state and not step 2 in
  // between.
  ASSERT_EQ(std::count_if(r.self.begin(), r.self.end(), [](const ServerOut& m) { return m.cmd == HostCmd::TUTORIAL; }),
            1);
  EXPECT_EQ(decodeStep(*find(r, HostCmd::TUTORIAL)).step, -1);
  EXPECT_EQ(newcomer().mainTaskId, 2);
}

TEST_F(Tutorial, StepsCountOnlyOnTheTutorialsMap) {
  // Through the left exit to the second map, where a line said is not the tutorial's.
  ASSERT_TRUE(find(moveTo(300 + 40, 312, kNewcomer), HostCmd::TUTORIAL));
  // An empty answer shows that the move into the exit was taken and moved no step on.
  ASSERT_TRUE(moveTo(20, 312, kNewcomer).self.empty());
  ASSERT_TRUE(find(ask(HostCmd::CHANGE_MAP, {}, kNewcomer), HostCmd::MAP_INFO));
  EXPECT_EQ(newcomer().map, 1);
  EXPECT_FALSE(find(say("Chào"), HostCmd::TUTORIAL));
  EXPECT_EQ(newcomer().tutorialStep, 1);
}

TEST_F(Tutorial, TheDevControlEndsItAtOnceAndStartsItAgain) {
  auto done = world.control(kNewcomer, "tutorial done");
  ASSERT_TRUE(done.ok) << done.reply;
  ASSERT_EQ(done.out.self.size(), 1u);
  Step s = decodeStep(done.out.self[0]);
  EXPECT_EQ(s.task, 2);
  EXPECT_EQ(s.step, -1);
  EXPECT_EQ(s.text, "Xong");
  EXPECT_EQ(newcomer().mainTaskId, 2);

  // mainTaskId is 2 by now, so there is no running tutorial to end: the control refuses and sends
  // the client nothing.
  auto twice = world.control(kNewcomer, "tutorial done");
  EXPECT_FALSE(twice.ok);
  EXPECT_TRUE(twice.out.self.empty());

  auto again = world.control(kNewcomer, "tutorial again");
  ASSERT_TRUE(again.ok) << again.reply;
  ASSERT_EQ(again.out.self.size(), 1u);
  s = decodeStep(again.out.self[0]);
  EXPECT_EQ(s.task, 0);
  EXPECT_EQ(s.step, 0);
  EXPECT_EQ(newcomer().mainTaskId, 0);

  // The control wants exactly one known word: these have none, a wrong one and one too many.
  for (const char* words : {"tutorial", "tutorial finish", "tutorial done now"}) {
    auto bad = world.control(kNewcomer, words);
    EXPECT_FALSE(bad.ok) << words;
    EXPECT_EQ(bad.reply, "tutorial wants done or again") << words;
  }
  EXPECT_NE(world.control(kCharId, "help").reply.find("tutorial done or again"), std::string::npos);

  // Plain test content carries no tutorial.json of this kind, so the control has to answer without
  // one.
  ServerWorld without(content(), clock.fn());
  ASSERT_TRUE(without.enter(kAccount));
  EXPECT_EQ(without.control(kCharId, "tutorial done").reply, "the content has no tutorial");
}

TEST_F(Tutorial, TheStepReachedIsSavedWithTheCharacter) {
  ASSERT_TRUE(find(moveTo(300, 312, kNewcomer), HostCmd::TUTORIAL));
  // Goes through text and back, so the state must survive being written out as JSON and not just
  // being copied in memory.
  nlohmann::json state = nlohmann::json::parse(world.saveState().dump());
  ServerWorld fresh(content(tutorialFiles(kTutorial)), clock.fn());
  std::string error;
  ASSERT_TRUE(fresh.loadState(state, error)) << error;
  auto e = fresh.enter(kNewAccount);
  ASSERT_TRUE(e);
  const ServerOut* m = find(e->reply, HostCmd::TUTORIAL);
  ASSERT_TRUE(m);
  EXPECT_EQ(decodeStep(*m).step, 1);
  EXPECT_EQ(decodeStep(*m).text, "Bước 2");
}

TEST(TutorialContent, AFileThatBreaksItsRulesStopsTheLoadWithTheFileNamed) {
  struct Case {
    const char* what;
    const char* tutorial;
    const char* error;  // part of the error
  };
  // Each text breaks one rule, so the expected words show which check refused it. NPC 99 fails
  // because tutorialFiles puts only 7 and 8 on map 0.
  const Case cases[] = {
      {"a task past the client's gate",
       R"({"mainTaskId": 2, "map": 0, "doneText": "x", "steps": [{"do": "say", "text": "a"}]})", "mainTaskId"},
      {"a next task inside the tutorial",
       R"({"mainTaskId": 0, "nextTaskId": 1, "map": 0, "doneText": "x", "steps": [{"do": "say", "text": "a"}]})",
       "nextTaskId"},
      {"an unknown map", R"({"mainTaskId": 0, "map": 9, "doneText": "x", "steps": [{"do": "say", "text": "a"}]})",
       "unknown map 9"},
      {"no steps", R"({"mainTaskId": 0, "map": 0, "doneText": "x", "steps": []})", "no steps"},
      {"an NPC the map does not have",
       R"({"mainTaskId": 0, "map": 0, "doneText": "x", "steps": [{"do": "npc", "npc": 99, "text": "a"}]})",
       "has no NPC 99"},
      {"an unknown deed", R"({"mainTaskId": 0, "map": 0, "doneText": "x", "steps": [{"do": "fly", "text": "a"}]})",
       "npc or say"},
      {"a step without a text", R"({"mainTaskId": 0, "map": 0, "doneText": "x", "steps": [{"do": "say", "text": ""}]})",
       "empty text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = contentFiles();
    for (auto& [k, v] : tutorialFiles(c.tutorial)) files[k] = v;
    std::string error;
    EXPECT_FALSE(ServerContent::fromTexts(files, error));
    EXPECT_NE(error.find("tutorial.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(TutorialContent, TheShippedNewAccountStartsItAndTheOthersArePastIt) {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  ASSERT_TRUE(c) << error;
  ASSERT_TRUE(c->tutorial.present());
  int inTutorial = 0;
  for (const ServerAccount& a : c->accounts) {
    // A character still in the tutorial must stand on its map, since deeds done elsewhere move no
    // step on.
    if (a.character.mainTaskId == c->tutorial.mainTaskId) {
      ++inTutorial;
      EXPECT_EQ(a.character.map, c->tutorial.map) << a.name << " starts where its steps are";
    } else {
      EXPECT_GT(a.character.mainTaskId, 1) << a.name;
    }
  }
  EXPECT_EQ(inTutorial, 1);
}
