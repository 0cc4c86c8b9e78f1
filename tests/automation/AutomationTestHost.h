// The test host with the automation installed as the client installs it, and helpers to read what
// was sent.
#pragma once

#include <cstdint>
#include <vector>

#include "automation/AutomationHooks.h"
#include "host/net/HostDispatcher.h"
#include "host/ui/HostPanelPages.h"
#include "tests/support/TestHost.h"
#include "host/HostHooks.h"

class AutomationTestHost : public TestHost {
 public:
  AutomationTestHost() {
    AutomationHooks::install(HostHooks::table());
    AutomationHooks::installPanelPages(panel);
    HostPanelPages::install(panel);
  }
  // A test may build several hosts in turn; each installs the decoders afresh.
  ~AutomationTestHost() { HostDispatcher::unregisterAll(); }

  // Command codes of the messages sent so far, in order.
  std::vector<int8_t> sentCodes() const {
    std::vector<int8_t> codes;
    for (const auto& s : connection.sent) codes.push_back(s.cmd);
    return codes;
  }
  int countSent(int8_t cmd) const {
    int n = 0;
    for (const auto& s : connection.sent) n += s.cmd == cmd;
    return n;
  }
};
