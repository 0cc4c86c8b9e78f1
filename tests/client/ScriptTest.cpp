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
  // The opening comment and the blank line yield no command, so 14 kinds are expected and
  // commands[0] is the frames line.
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
  // The first waitfor names no limit and gets 600 frames; the second gives its own, 30.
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
      {"frames\n", 1},
      {"frames 2\ntap 1\n", 2},
      {"tap a b\n", 1},
      {"jump 1 2\n", 1},
      {"inject 104 abc\n", 1},
      {"inject 300 00\n", 1},
      {"waitfor 103 0\n", 1},
      {"screenshot ../x\n", 1},
      {"screenshot .hidden\n", 1},
      {"# c\n\nquit now\n", 3},
      {"type \xFF\n", 1},
      // A recorded session's lines.
      {"frames 1\nrecorded torvane\n", 2},
      {"input fly 1\n", 1},
      {"input down 1\n", 1},
      {"input text 0\n", 1},
      {"input keyup a\n", 1},
      {"recv 200 00\n", 1},
      {"clock -1\n", 1},
      {"ready now\n", 1},
      {"connected 1\n", 1},
  };
  for (const auto& c : cases) {
    std::optional<ScriptError> err;
    Script s = Script::parse(c.text, err);
    // This has to be an ASSERT, because the next check dereferences err.
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err->line, c.line) << c.text;
    // Good commands ahead of the bad line are dropped too: "frames 2" before "tap 1" leaves
    // nothing to run.
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(Script, ParsesARecordedSession) {
  std::optional<ScriptError> err;
  Script s = Script::parse(
      "recorded torvane 0.1.0 size=640x360 zoom=1\n"
      "connected\n"
      "recv -30 00ff\n"
      "ready\n"
      "frames 3\n"
      "clock 1700000000016\n"
      "input down 10 20\ninput move 11 21\ninput up 12 22\ninput wheel -1\n"
      "input keydown 106 1\ninput keyup 106\ninput text c3a9ff\ninput clientkey 1073741883\n"
      "lost dropped by the peer\n"
      "quit\n",
      err);
  ASSERT_FALSE(err) << err->describe();
  EXPECT_TRUE(s.recorded);
  EXPECT_EQ(s.header, "torvane 0.1.0 size=640x360 zoom=1");
  using K = ScriptCommand;
  std::vector<K::Kind> kinds;
  std::vector<K::InputKind> inputs;
  // The eight input lines share the kind Input, so what tells them apart is collected in a second
  // list.
  for (const auto& c : s.commands) {
    kinds.push_back(c.kind);
    if (c.kind == K::Input) inputs.push_back(c.input);
  }
  EXPECT_EQ(kinds,
            (std::vector<K::Kind>{K::Recorded, K::Connected, K::Recv, K::Ready, K::Frames, K::Clock, K::Input, K::Input,
                                  K::Input, K::Input, K::Input, K::Input, K::Input, K::Input, K::Lost, K::Quit}));
  EXPECT_EQ(inputs, (std::vector<K::InputKind>{K::InDown, K::InMove, K::InUp, K::InWheel, K::InKeyDown, K::InKeyUp,
                                               K::InText, K::InClientKey}));
  EXPECT_EQ(s.commands[2].a, -30);
  EXPECT_EQ(s.commands[2].bytes, (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(s.commands[5].ms, 1700000000016);
  EXPECT_EQ(s.commands[8].b, 22);
  EXPECT_EQ(s.commands[10].a, 106);
  EXPECT_EQ(s.commands[10].b, 1);
  EXPECT_EQ(s.commands[12].bytes, (std::vector<uint8_t>{0xC3, 0xA9, 0xFF})) << "the bytes as they were, broken or not";
  EXPECT_EQ(s.commands[14].text, "dropped by the peer");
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
    // Dispatching comes first so that a message queued before this frame is handled in it. The
    // pointer flags are noted before endFrame, because a release shows for one frame only.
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
    // Failing every time gives the runner's tests a driver error whose text they can look for.
    error = "no renderer for " + name;
    return false;
  }
  bool serverCommand(const std::string&, std::string&) override { return true; }
  // Only "j" is known here; 0 stands for an unknown name and makes the runner stop at that line.
  int keyFromName(const std::string& name) override { return name == "j" ? 'j' : 0; }
  bool clientKey(int key) override {
    events.push_back("client key " + std::to_string(key));
    return true;
  }
  void connectionEvent(bool connected, const std::string& reason) override {
    events.push_back(connected ? "connected" : "lost " + reason);
  }
  void setClock(int64_t ms) override { events.push_back("clock " + std::to_string(ms)); }
  std::vector<std::string> events;
};

Script parsed(const char* text) {
  std::optional<ScriptError> err;
  Script s = Script::parse(text, err);
  // EXPECT is needed here: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a Script.
  EXPECT_FALSE(err);
  return s;
}

}  // namespace

TEST(ScriptRunner, TapIsAPressFrameThenAReleaseFrame) {
  FakeDriver d;
  ScriptRunner r(d);
  EXPECT_FALSE(r.run(parsed("tap 10 20\nframes 1\n")));
  // The tap takes two frames of its own, and the released flag is gone again by the third, which
  // comes from "frames 1".
  EXPECT_EQ(d.events, (std::vector<std::string>{"frame down=1 released=0", "frame down=0 released=1",
                                                "frame down=0 released=0"}));
  EXPECT_EQ(HostCanvas::pointerX, 10);
}

TEST(ScriptRunner, WaitForSucceedsOnTheDispatchAndFailsAtItsLimit) {
  FakeDriver d;
  ScriptRunner r(d);
  EXPECT_FALSE(r.run(parsed("inject 103 00\nwaitfor 103 5\n")));
  // The injected message stays queued until the first frame of the waitfor dispatches it, so one
  // frame of the allowed five is enough.
  EXPECT_EQ(r.framesRun(), 1);
  auto err = r.run(parsed("frames 2\nwaitfor 104 3\n"));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->line, 2);
  // The count carries over between runs: 1 frame from the first script, 2 from "frames 2" and all
  // 3 of the waitfor that sees no 104. Line numbers start anew with each script.
  EXPECT_EQ(r.framesRun(), 1 + 2 + 3);
}

TEST(ScriptRunner, FailuresStopTheRunAtTheirLine) {
  FakeDriver d;
  ScriptRunner r(d);
  auto err = r.run(parsed("key j\nkey NoSuchKey\nframes 9\n"));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->line, 2);
  // The one frame belongs to "key j"; the unknown name fails before it runs a frame, and "frames
  // 9" is not reached.
  EXPECT_EQ(r.framesRun(), 1);
  err = r.run(parsed("screenshot a\n"));
  ASSERT_TRUE(err);
  EXPECT_NE(err->message.find("no renderer"), std::string::npos);
  // Quitting is not an error: run returns no error, and the request is read from quitRequested.
  EXPECT_FALSE(r.run(parsed("quit\nframes 5\n")));
  EXPECT_TRUE(r.quitRequested());
}

TEST(ScriptRunner, ARecordingsLoginIsDispatchedAtOnceAndItsLaterMessagesInTheNextFrame) {
  FakeDriver d;
  HostDispatcher::registerHandler(
      7, [&](HostMessage& m) { d.events.push_back("message " + std::to_string(m.payload().at(0))); });
  ScriptRunner r(d);
  EXPECT_FALSE(
      r.run(parsed("recorded test\nconnected\nrecv 7 01\nready\nrecv 7 02\nclock 5\n"
                   "input down 3 4\ninput clientkey 99\nframes 1\nlost gone\n")));
  // Before "ready" a recv is dispatched on the spot. After it, message 2 stays queued while the
  // clock and the client key reach the driver, and it comes out in the frame of "frames 1", ahead
  // of that frame's own entry because frame() dispatches first.
  EXPECT_EQ(d.events, (std::vector<std::string>{"connected", "message 1", "clock 5", "client key 99", "message 2",
                                                "frame down=1 released=0", "lost gone"}));
  EXPECT_EQ(HostCanvas::pointerX, 3);
  // The registration would outlast this test while its lambda refers to the local d, so it has to
  // go before d does.
  HostDispatcher::unregisterHandler(7);
}
