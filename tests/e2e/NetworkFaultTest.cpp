// The real client and a dev server of the test's own under network faults: refused logins that are
// not tried again by themselves.
#include "ServerPlaySupport.h"
#include "host/game/HostGameMessages.h"
#include "host/net/HostCommandCodes.h"
#include "host/ui/HostLoginScreens.h"

using namespace E2E;

// A client whose password the server no longer takes would otherwise log in again after every
// reconnect, adding failures that the server counts against the account.
TEST_F(LivePlay, RefusedLoginIsNotTriedAgainByItselfOnlyFromTheLoginButton) {
  const uint16_t port = server->port();
  server->stop();
  ServerOptions o;
  o.bind = "127.0.0.1";
  o.port = port;
  o.threads = 1;
  o.maxLoginFailures = 1;  // the server closes at once after a refusal
  server = std::make_unique<GameServer>(shippedContent(), o);
  server->world().setSettingPasswordHash(ServerPassword::hash("khác", ServerPassword::Strength::Minimum));
  std::string error;
  ASSERT_TRUE(server->start(error)) << error;
  auto logins = [&] { return messages("send", HostCmd::LOGIN).size(); };
  ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loginError.empty(); }, 3000));
  // Half a minute of the client's time: backoff would have tried several times by now.
  ASSERT_EQ(play("frames 1800\n"), "");
  EXPECT_EQ(logins(), 2u) << "the first login and the refused one";
  EXPECT_FALSE(HostGameMessages::loggedIn);
  ASSERT_TRUE(HostServerListScreen::onLogin);
  HostServerListScreen::onLogin();
  ASSERT_EQ(play("frames 600\n"), "");
  EXPECT_EQ(logins(), 3u);
}
