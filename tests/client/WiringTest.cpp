// The layer's wiring can be taken out and put back: an uninstall frees the command codes its
// decoders took, so the next install registers them again without tripping the one-handler rule.
#include <gtest/gtest.h>

#include "client/Wiring.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int8_t kLayerCodes[] = {HostCmd::WELFARE, HostCmd::NEWS, HostCmd::TRANSPORT, HostCmd::CLAN_MESSAGE,
                                  HostCmd::MAP_SELECT};

TEST(Wiring, AnUninstallFreesTheLayersCodesSoTheNextInstallTakesThemAgain) {
  TestHost host;
  Wiring::install();
  for (int8_t cmd : kLayerCodes) EXPECT_TRUE(HostDispatcher::hasHandler(cmd)) << int(cmd);

  Wiring::uninstall();
  for (int8_t cmd : kLayerCodes) EXPECT_FALSE(HostDispatcher::hasHandler(cmd)) << int(cmd);

  Wiring::install();  // a debug build would stop here on a second handler
  for (int8_t cmd : kLayerCodes) EXPECT_TRUE(HostDispatcher::hasHandler(cmd)) << int(cmd);
  Wiring::uninstall();
}

}  // namespace
