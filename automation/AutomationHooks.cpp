// Installation of the automation's hook entries.
#include "automation/AutomationHooks.h"

#include "automation/ShowBoss.h"
#include "host/HostHooks.h"

void AutomationHooks::install() {
  HostHooks::makeBossEntry = [](const std::string& line) -> HostBossEntryPtr { return ShowBoss::Make(line); };
  HostHooks::handleChatVip = [](const std::string& line) { ShowBoss::HandleChatVip(line); };
  HostHooks::toolkitUpdate = [] { ShowBoss::UpdateNotifications(); };
}
