// The tutorial and the please-wait with the real client on its embedded dev server, headless on the
// virtual clock: a new account sees neither the hub's button nor the automation tab until its steps
// (or the dev control) end the tutorial, and a map change the server never answers leaves its
// please-wait when the wait's time is up.
#include "ServerPlaySupport.h"
#include "features/TorvaneFeatures.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostTutorial.h"
#include "host/input/HostCanvas.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "resources/mResources.h"

using namespace E2E;

namespace {

constexpr const char* kNewAccount = "hatmam";  // server/content: a character with no task yet
constexpr int kNewCharId = 1004;
constexpr const char* kHubButton = "/mainimage/modmenu.png";
constexpr const char* kAutoTab = "/mainimage/auto_menu.png";

class EmbeddedTutorial : public LivePlay {
 protected:
  void SetUp() override {}
  void start(const std::string& account) {
    useTempDir("torvane-tutorial-");
    ClientOptions o;
    o.embeddedAnyPort = true;
    o.account = account;
    o.accountGiven = true;
    ASSERT_TRUE(startClient(std::move(o)));
    ASSERT_TRUE(framesUntil(
        [] { return HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance; }, 900));
    ASSERT_EQ(play("frames 2\n"), "");
  }
  GameServer& embedded() { return *app->embeddedServer(0); }
  ServerCharacter character(int id) { return *embedded().world().character(id); }
  // Walks the character to map x by taps on the map (in the sky, clear of the HUD), a screen's width
  // at a time; false when it does not get there.
  bool walkTo(int mapX) {
    for (int leg = 0; leg < 8; ++leg) {
      if (std::abs(HostCharacter::me()->x - mapX) <= 2) return true;
      const int sx = std::clamp(mapX - HostGameScreen::cameraX, 8, HostCanvas::width - 8);
      if (!play("tap " + std::to_string(sx) + " 190\nframes 1\n").empty()) return false;
      framesUntil([] { return HostPlayerControl::targetX < 0; }, 300);
    }
    return std::abs(HostCharacter::me()->x - mapX) <= 2;
  }
  // Whether the hub's button and the AUTO tab were drawn in the last frame.
  void expectDrawn(bool drawn) {
    ASSERT_EQ(play("frames 1\n"), "");
    EXPECT_EQ(imageIn(kHubButton).has_value(), drawn) << "the hub's menu button";
    EXPECT_EQ(imageIn(kAutoTab).has_value(), drawn) << "the AUTO tab";
  }
  // Both of what the tutorial hides, as the player sees them: drawn, and acting on a tap. A tap
  // where a hidden one would be goes to the map (a walk).
  void expectHidden(bool hidden) {
    ASSERT_NO_FATAL_FAILURE(expectDrawn(!hidden));
    ASSERT_EQ(play("tap 170 44\nframes 1\n"), "");
    EXPECT_EQ(TorvaneFeatures::view == TorvaneFeatures::VIEW_GRID, !hidden) << "a tap on the button's place";
    ASSERT_EQ(play("key F2\nframes 1\ntap 32 56\nframes 1\n"), "");
    EXPECT_EQ(HostCanvas::panel->isShown(), !hidden) << "a tap on the tab's place";
    ASSERT_EQ(play("key F2\nframes 1\n"), "");
  }
  int tutorialMessages() { return static_cast<int>(messages("recv", HostCmd::TUTORIAL).size()); }
};

}  // namespace

TEST_F(EmbeddedTutorial, ANewAccountSeesNeitherTheHubButtonNorTheAutoTabUntilItsStepsAreDone) {
  ASSERT_NO_FATAL_FAILURE(start(kNewAccount));
  // The hunter's pick-ups would move the character about; these walks are the player's own.
  HostMobHunter::settings.isAutoPickItems = false;
  ASSERT_TRUE(HostCharacter::me()->mainTask);
  EXPECT_LE(HostCharacter::me()->mainTask->taskId, 1);
  EXPECT_FALSE(TorvaneFeatures::tutorialDone());
  EXPECT_TRUE(textIn("Hướng dẫn 1/3")) << "the first step is shown";
  expectDrawn(false);

  // Walk to Bà Lụa (x 360 on the first map).
  ASSERT_TRUE(walkTo(370));
  ASSERT_TRUE(framesUntil([&] { return character(kNewCharId).tutorialStep == 1; }, 300)) << "beside her";
  ASSERT_TRUE(framesUntil([] { return HostTutorial::step == 1; }, 120));
  ASSERT_EQ(play("frames 1\n"), "");
  EXPECT_TRUE(textIn("Hướng dẫn 2/3")) << "the next step, as an info line and under the map line";
  expectDrawn(false);

  // Greet her: the chat field, a line, Return.
  ASSERT_EQ(play("key t\nframes 1\n"), "");
  ASSERT_TRUE(HostChatField::instance().isShown);
  ASSERT_EQ(play("type Chào Bà Lụa\nframes 1\nkey Return\nframes 1\n"), "");
  ASSERT_TRUE(framesUntil([] { return HostTutorial::step == 2; }, 300));
  EXPECT_FALSE(TorvaneFeatures::tutorialDone());
  expectDrawn(false);

  // And on to the forge of Thợ Rèn Tư (x 420).
  ASSERT_TRUE(walkTo(430));
  ASSERT_TRUE(framesUntil([] { return TorvaneFeatures::tutorialDone(); }, 300)) << "the last step ends it";
  EXPECT_GT(character(kNewCharId).mainTaskId, 1);
  EXPECT_EQ(HostTutorial::step, -1);
  ASSERT_EQ(play("frames 1\n"), "");
  EXPECT_TRUE(textIn("Xong phần hướng dẫn"));
  expectHidden(false);
  EXPECT_EQ(tutorialMessages(), 4) << "the entry's step, two more, and the end";
}

TEST_F(EmbeddedTutorial, TheDevControlEndsTheTutorialAtOnceAndBothButtonsShow) {
  ASSERT_NO_FATAL_FAILURE(start(kNewAccount));
  expectHidden(true);
  ASSERT_EQ(play("server tutorial done\nwaitfor -78 300\nframes 1\n"), "");
  EXPECT_TRUE(TorvaneFeatures::tutorialDone());
  EXPECT_FALSE(HostTutorial::shownStep()) << "no step left under the map line";
  expectHidden(false);
}

TEST_F(EmbeddedTutorial, AMapChangeTheServerNeverAnswersShowsThePleaseWaitUntilItsTimeIsUp) {
  ASSERT_NO_FATAL_FAILURE(start("demo"));
  HostMobHunter::settings.isAutoPickItems = false;  // the walk is the player's own
  ASSERT_EQ(HostTileMap::mapID, 0);
  // The left exit (x 0 to 40) leads to the hills; its first change request is dropped unanswered.
  ASSERT_TRUE(walkTo(20));
  ASSERT_EQ(play("server ignore -23\nkey Up\n"), "");
  ASSERT_TRUE(HostCanvas::pleaseWaitShown()) << "up in the exit asks for the change";
  const int64_t shownAtMs = HostClock::nowMillis();  // the time of the frame that asked
  const size_t asked = messages("send", HostCmd::CHANGE_MAP).size();
  EXPECT_EQ(asked, 1u);
  ASSERT_EQ(play("frames 1\n"), "");
  EXPECT_TRUE(textIs(mResources::PLEASEWAIT)) << "the dialog shows its text";
  // Up to its time it stays, and the keys stay with it: a second request does not leave.
  // (Frames are 16 or 17 ms apart.)
  while (HostClock::nowMillis() + 17 <= shownAtMs + 5000) {
    ASSERT_EQ(play("key Up\n"), "");  // a key is a frame
    ASSERT_TRUE(HostCanvas::pleaseWaitShown()) << HostClock::nowMillis() - shownAtMs << " ms";
  }
  ASSERT_TRUE(framesUntil([] { return !HostCanvas::pleaseWaitShown(); }, 2));

  EXPECT_GT(HostClock::nowMillis(), shownAtMs + 5000) << "it left on the first frame past its time";
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  EXPECT_EQ(messages("send", HostCmd::CHANGE_MAP).size(), asked);
  EXPECT_EQ(HostTileMap::mapID, 0) << "nothing changed";
  EXPECT_EQ(character(kCharId).map, 0);
  ASSERT_EQ(play("frames 1\n"), "");
  EXPECT_FALSE(textIs(mResources::PLEASEWAIT));

  // The keys are the player's again: the next request is answered with the hills, which end the wait.
  ASSERT_EQ(play("key Up\n"), "");
  EXPECT_TRUE(HostCanvas::pleaseWaitShown());
  ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 1; }, 300));
  EXPECT_FALSE(HostCanvas::pleaseWaitShown());
}
