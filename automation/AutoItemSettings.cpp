// The saved auto-use and auto-buy records.
#include "automation/AutoItemSettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "automation/AutoItem.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostItem.h"
#include "host/platform/HostSettingsStore.h"
#include "host/util/HostLog.h"

namespace {

// Keeps the auto-use list and the entered purchase through the host's settings store, which is
// given Load, Save and Reset as callbacks. For uses only template ids and delays are written, and
// Load looks up the current bag slot of each id again. Load appends to the live list, so Reset has
// to empty it first or records double. The character and its bag must exist by then, since without
// them slotOf finds nothing.
constexpr const char* kGroup = "autoitem";

// The bag slot that holds template id now; -1 when none does (or the slot does not fit a record).
int slotOf(int32_t id) {
  HostCharacter* me = HostCharacter::me();
  if (!me) return -1;
  for (const HostItemPtr& it : me->bag)
    if (it && it->template_ && it->template_->id == id && it->bagIndex >= 0 && it->bagIndex <= INT8_MAX)
      return it->bagIndex;
  return -1;
}

}  // namespace

void AutoItemSettings::install() { HostSettingsStore::add({kGroup, true, &Load, &Save, &Reset}); }

void AutoItemSettings::uninstall() { HostSettingsStore::remove(kGroup); }

void AutoItemSettings::Load(const HostSettingsRecord& s) {
  std::vector<int32_t> ids, delays;
  s.read("useTemplates", ids, INT32_MIN, INT32_MAX);
  s.read("useDelays", delays, INT32_MIN, INT32_MAX);
  if (ids.size() != delays.size()) {
    HostLog::warn("saved auto-use list: " + std::to_string(ids.size()) + " items but " + std::to_string(delays.size()) +
                  " intervals; not restored");
    // With the ids gone the loop below does nothing, while the purchase record can still be
    // restored.
    ids.clear();
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    int slot = slotOf(ids[i]);
    if (slot < 0) {
      HostLog::info("saved auto-use of " + AutoItem::TemplateName(ids[i]) + ": the bag holds none now");
      // A skipped item is absent from the live list, so the next Save leaves it out too.
      continue;
    }
    AutoItem::listItemUses.add(AutoItem(ids[i], static_cast<int8_t>(slot), delays[i], false));
  }
  int buyId = 0, quantity = 0;
  if (s.read("buyTemplate", buyId, INT32_MIN, INT32_MAX) && s.read("buyQuantity", quantity, 1, INT32_MAX)) {
    // Unlike a use record, a purchase is restored even when the bag lacks the item: slotOf's -1
    // becomes slot 0.
    auto record = std::make_shared<AutoItem>(buyId, static_cast<int8_t>(std::max(0, slotOf(buyId))), 0, false);
    record->Quantity = quantity;
    AutoItem::itemToAuto = std::move(record);
  }
}

void AutoItemSettings::Save(HostSettingsRecord& s) {
  std::vector<int32_t> ids, delays;
  for (int i = 0; i < AutoItem::listItemUses.size(); ++i) {
    ids.push_back(AutoItem::listItemUses[i].ID);
    delays.push_back(AutoItem::listItemUses[i].timeDelay);
  }
  s.set("useTemplates", ids);
  s.set("useDelays", delays);
  // A purchase record counts once its quantity was entered.
  const std::shared_ptr<AutoItem>& buy = AutoItem::itemToAuto;
  // Both keys are set to 0 when no quantity was entered, which replaces an earlier purchase.
  s.set("buyTemplate", buy && buy->Quantity > 0 ? buy->ID : 0);
  s.set("buyQuantity", buy && buy->Quantity > 0 ? buy->Quantity : 0);
}

void AutoItemSettings::Reset() {
  AutoItem::listItemUses.clear();
  AutoItem::itemToAuto.reset();
}
