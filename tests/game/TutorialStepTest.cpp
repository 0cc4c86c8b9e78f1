// The tutorial's step from the server (-78): the player's task follows it, its text shows as an info
// line and under the map line until the end, and a cut message changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/game/HostCharacter.h"
#include "host/game/HostTutorial.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostMessage.h"
#include "host/net/HostReader.h"
#include "host/ui/HostInfo.h"
#include "tests/support/TestHost.h"

namespace {

// Hands step messages to HostTutorial::onTutorial and checks the places a step reaches: the
// player's main task, the lines in HostInfo::topInfos and the text shownStep() gives. stepMessage
// writes the task as a short, the step and count as bytes and then the text, and rewinds so that
// the handler reads from the first field. All of this state is static, so a test builds its
// TestHost first and then sets the main task.
std::unique_ptr<HostMessage> stepMessage(int task, int step, int count, const std::string& text) {
  auto m = std::make_unique<HostMessage>(HostCmd::TUTORIAL);
  m->writer().writeShort(task);
  m->writer().writeByte(step);
  m->writer().writeByte(count);
  m->writer().writeUTF(text);
  m->rewind();
  return m;
}

bool lineShown(const std::string& text) {
  for (const auto& t : HostInfo::topInfos)
    if (t == text) return true;
  return false;
}

}  // namespace

TEST(TutorialStep, TheTaskFollowsTheStepsAndTheLineUnderTheMapLineLastsUntilTheEnd) {
  TestHost host;
  HostCharacter::me()->mainTask = HostTask{0};
  HostTutorial::onTutorial(*stepMessage(0, 1, 3, "Bước 2"));
  EXPECT_EQ(HostCharacter::me()->mainTask->taskId, 0);
  EXPECT_TRUE(lineShown("Bước 2"));
  ASSERT_TRUE(HostTutorial::shownStep());
  EXPECT_EQ(*HostTutorial::shownStep(), "Bước 2");
  host.frame();
  EXPECT_NE(host.backend.findText("Bước 2"), nullptr);

  HostTutorial::onTutorial(*stepMessage(2, -1, 3, "Xong"));
  EXPECT_EQ(HostCharacter::me()->mainTask->taskId, 2) << "past the tutorial";
  EXPECT_TRUE(lineShown("Xong"));
  EXPECT_FALSE(HostTutorial::shownStep()) << "the end is an info line only";

  // Another account's player record: an old step of this one is not its own.
  HostTutorial::onTutorial(*stepMessage(0, 0, 3, "Bước 1"));
  ASSERT_TRUE(HostTutorial::shownStep());
  // The shown step came with task 0; changing the main task to 5 is enough to hide it, without
  // another message.
  HostCharacter::me()->mainTask = HostTask{5};
  EXPECT_FALSE(HostTutorial::shownStep());
}

TEST(TutorialStep, ACutMessageChangesNothing) {
  TestHost host;
  HostCharacter::me()->mainTask = HostTask{0};
  HostTutorial::onTutorial(*stepMessage(0, 0, 3, "Bước 1"));
  // The first step left its own line here, which would fail the empty check below.
  HostInfo::topInfos.clear();
  const auto whole = stepMessage(2, -1, 3, "Xong");
  const std::vector<uint8_t> payload = whole->payload();
  // Cuts longer than four bytes hold the whole task, step and count and fail in the text, so
  // nothing may be applied before the text is read.
  for (size_t n = 0; n + 1 < payload.size(); ++n) {
    auto cut = std::make_unique<HostMessage>(HostCmd::TUTORIAL);
    for (size_t i = 0; i < n; ++i) cut->writer().writeByte(payload[i]);
    cut->rewind();
    EXPECT_THROW(HostTutorial::onTutorial(*cut), HostReadError) << n << " bytes";
    EXPECT_EQ(HostCharacter::me()->mainTask->taskId, 0) << n;
    EXPECT_EQ(HostTutorial::step, 0) << n;
    EXPECT_TRUE(HostInfo::topInfos.empty()) << n;
  }
}
