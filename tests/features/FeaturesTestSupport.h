// Test support for the feature hub: a host with the hub's hooks and handlers wired, chosen image
// sizes, and a builder that writes message payloads field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "features/TorvaneFeatures.h"
#include "host/net/HostConnection.h"
#include "tests/support/Bytes.h"
#include "tests/support/TestHost.h"

// Record builders matching the welfare and news messages.
namespace Wire {
struct Option {
  int id;
  int32_t param;
};
Bytes item(int templateId, int32_t quantity, const std::vector<Option>& options = {}, std::string_view info = "",
           std::string_view content = "");
// An entry that becomes a milestone: status, entry tab id = the tab's id, then the milestone fields.
Bytes moc(int32_t status, int32_t tabId, int32_t mocTabId, int32_t id, std::string_view name, int32_t maxCount,
          int active, int32_t count, const std::vector<Bytes>& items);
// An entry of another tab: exactly status and entry tab id.
Bytes skipped(int32_t status, int32_t otherTabId);
Bytes tab(std::string_view name, int32_t idTab, std::string_view info, std::string_view tichLuy,
          const std::vector<Bytes>& entries, int32_t maxTab = 0, int32_t action = 0);
Bytes welfare(const std::vector<Bytes>& tabs);
struct Article {
  int32_t id;
  std::string title, info;
};
Bytes news(const std::vector<Article>& articles);
}  // namespace Wire

// Reference sizes: every layout number of the tests is computed by hand from these.
namespace Img {
// Status panel 100 x 40 and auto menu 30 x 20: the menu button (24 x 24) sits at (108, 28).
constexpr int MENU_X = 108, MENU_Y = 28, MENU_S = 24;
// Grid background 400 x 100 centred: (120, 130); cells centred at x 185 + 90 i, y 180; close at (508, 142).
constexpr int GRID_X = 120, GRID_Y = 130, CELL_X0 = 185, CELL_DX = 90, CELL_Y = 180, GRID_CLOSE_X = 508,
              GRID_CLOSE_Y = 142;
}  // namespace Img

class HubTest : public ::testing::Test {
 protected:
  HubTest();
  ~HubTest() override;

  // Registers the hub's images at the reference sizes (windows 415 x 261: sx(v) = sy(v) = v / 4).
  void registerAllImages(std::initializer_list<std::string_view> missing = {});
  void deliver(int8_t cmd, const Bytes& payload);  // queued, dispatched by the next frame
  void dispatchNow(int8_t cmd, const Bytes& payload);
  const std::vector<TestConnection::Sent>& sent() const { return host.connection.sent; }
  void openGrid();                         // first frame, then a tap on the menu button
  void openWelfare(const Bytes& payload);  // grid, "Phúc lợi", then the reply
  void openNews(const Bytes& payload);

  TestHost host;
};
