// Script parsing: every command, comments, and the line number of the first bad line.
#include <gtest/gtest.h>

#include "client/Script.h"

TEST(Script, ParsesEveryCommand) {
  std::optional<ScriptError> err;
  Script s = Script::parse(
      "# open the grid\n"
      "frames 5\n"
      "tap 186 42   # the menu button\n"
      "down 1 2\nmove 3 4\nup 5 6\n"
      "wheel -2\n"
      "key Return\n"
      "type Xin chào # bạn\n"
      "waitfor 103\n"
      "waitfor -105 30\n"
      "inject 104 00ff\n"
      "screenshot grid-1\n"
      "server boss Sói Đầu Đàn\n"
      "\n"
      "quit\n",
      err);
  ASSERT_FALSE(err) << err->describe();
  using K = ScriptCommand;
  std::vector<K::Kind> kinds;
  for (const auto& c : s.commands) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<K::Kind>{K::Frames, K::Tap, K::Down, K::Move, K::Up, K::Wheel, K::Key, K::Type,
                                         K::WaitFor, K::WaitFor, K::Inject, K::Screenshot, K::Server, K::Quit}));
  EXPECT_EQ(s.commands[0].a, 5);
  EXPECT_EQ(s.commands[1].a, 186);
  EXPECT_EQ(s.commands[1].b, 42);
  EXPECT_EQ(s.commands[1].line, 3);
  EXPECT_EQ(s.commands[5].a, -2);
  EXPECT_EQ(s.commands[6].text, "Return");
  EXPECT_EQ(s.commands[7].text, "Xin chào # bạn");  // a typed text keeps its "#"
  EXPECT_EQ(s.commands[8].b, 600);
  EXPECT_EQ(s.commands[9].a, -105);
  EXPECT_EQ(s.commands[9].b, 30);
  EXPECT_EQ(s.commands[10].bytes, (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(s.commands[11].text, "grid-1");
  EXPECT_EQ(s.commands[12].text, "boss Sói Đầu Đàn");
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"frames\n", 1},          {"frames 2\ntap 1\n", 2}, {"tap a b\n", 1},
      {"jump 1 2\n", 1},        {"inject 104 abc\n", 1},  {"inject 300 00\n", 1},
      {"waitfor 103 0\n", 1},   {"screenshot ../x\n", 1}, {"screenshot .hidden\n", 1},
      {"# c\n\nquit now\n", 3}, {"type \xFF\n", 1},
  };
  for (const auto& c : cases) {
    std::optional<ScriptError> err;
    Script s = Script::parse(c.text, err);
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err->line, c.line) << c.text;
    EXPECT_TRUE(s.commands.empty());
  }
}

// Found by fuzzing: a name of blanks and carriage returns passed the word count and came out empty.
TEST(Script, KeyNameOfOnlyBlanksIsRefused) {
  for (const char* text : {"key \r\t\r\n", "key \t\r\n", "key \r"}) {
    std::optional<ScriptError> err;
    Script s = Script::parse(text, err);
    ASSERT_TRUE(err) << text;
    EXPECT_EQ(err->line, 1);
    EXPECT_TRUE(s.commands.empty());
  }
}

#include "client/ScriptRunner.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"

namespace {

// Runs frames through the canvas and delivers injected messages at the next frame, as a server would.
class FakeDriver final : public ClientDriver {
 public:
  void frame() override {
    HostDispatcher::dispatchPending();
    events.push_back("frame down=" + std::to_string(HostCanvas::pointerDown) +
                     " released=" + std::to_string(HostCanvas::pointerJustReleased));
    HostCanvas::endFrame();
  }
  bool inject(int8_t cmd, const std::vector<uint8_t>& payload, std::string&) override {
    HostDispatcher::enqueue(std::make_unique<HostMessage>(cmd, payload));
    return true;
  }
  bool screenshot(const std::string& name, std::string& error) override {
    error = "no renderer for " + name;
    return false;
  }
  bool serverCommand(const std::string&, std::string&) override { return true; }
  int keyFromName(const std::string& name) override { return name == "j" ? 'j' : 0; }
  std::vector<std::string> events;
};

Script parsed(const char* text) {
  std::optional<ScriptError> err;
  Script s = Script::parse(text, err);
  EXPECT_FALSE(err);
  return s;
}

}  // namespace

TEST(ScriptRunner, TapIsAPressFrameThenAReleaseFrame) {
  FakeDriver d;
  ScriptRunner r(d);
  EXPECT_FALSE(r.run(parsed("tap 10 20\nframes 1\n")));
  EXPECT_EQ(d.events, (std::vector<std::string>{"frame down=1 released=0", "frame down=0 released=1",
                                                "frame down=0 released=0"}));
  EXPECT_EQ(HostCanvas::pointerX, 10);
}

TEST(ScriptRunner, WaitForSucceedsOnTheDispatchAndFailsAtItsLimit) {
  FakeDriver d;
  ScriptRunner r(d);
  EXPECT_FALSE(r.run(parsed("inject 103 00\nwaitfor 103 5\n")));
  EXPECT_EQ(r.framesRun(), 1);
  auto err = r.run(parsed("frames 2\nwaitfor 104 3\n"));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->line, 2);
  EXPECT_EQ(r.framesRun(), 1 + 2 + 3);
}

TEST(ScriptRunner, FailuresStopTheRunAtTheirLine) {
  FakeDriver d;
  ScriptRunner r(d);
  auto err = r.run(parsed("key j\nkey NoSuchKey\nframes 9\n"));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->line, 2);
  EXPECT_EQ(r.framesRun(), 1);
  err = r.run(parsed("screenshot a\n"));
  ASSERT_TRUE(err);
  EXPECT_NE(err->message.find("no renderer"), std::string::npos);
  EXPECT_FALSE(r.run(parsed("quit\nframes 5\n")));
  EXPECT_TRUE(r.quitRequested());
}
