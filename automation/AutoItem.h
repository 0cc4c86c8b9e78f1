// AutoItem: a bag item used again and again at a fixed interval, and the listener of the chat
// field's two entry dialogues ("Auto Sử Dụng" for the interval, "Auto Mua" for a purchase quantity).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/ui/HostChat.h"
#include "host/util/HostVector.h"

struct HostItem;

class AutoItem : public HostChatListener {
 public:
  static constexpr int USE_STEP_FRAMES = 20;  // at most one use request per this many frames

  AutoItem() = default;
  AutoItem(int32_t id, int8_t indexUI, int32_t timeDelay, bool isGold)
      : ID(id), timeDelay(timeDelay), indexUI(indexUI), isGold(isGold) {}

  int32_t ID = 0;               // item template id
  int32_t Quantity = 0;         // purchase quantity; 0 until entered
  int32_t timeDelay = 0;        // s between two uses
  int8_t indexUI = 0;           // bag slot of the item
  bool isGold = false;          // purchase currency
  int64_t lastTimeUseItem = 0;  // HostClock ms of the last use request
  int64_t lastTimeBuy = 0;      // ms of the last purchase; read by nothing yet

  // The active auto-use records in the order they were added; duplicates allowed.
  // (Defined after the class: a member of the class's own type needs the complete class.)
  static HostVector<AutoItem> listItemUses;
  // The record whose purchase quantity is being entered; set by addItemBuys.
  static inline std::shared_ptr<AutoItem> itemToAuto;

  static AutoItem& gI();
  static void Update();  // per frame, from the toolkit's update

  void addItemBuys(std::shared_ptr<AutoItem> item);
  void onChatFromMe(const std::string& text, const std::string& to) override;
  void onCancelChat() override;
  static void ResetTF(HostChatField& tf);

  // The bag page's "Auto Sử Dụng" and "Auto Mua" commands for an item.
  static void OpenAutoUse(const HostItem& item);
  static void OpenAutoBuy(const HostItem& item);

  // A signed 32-bit decimal as the managed runtimes read it: surrounding Unicode white space and one
  // leading sign accepted; anything else, or a value out of range, gives none.
  static std::optional<int32_t> ParseInt32(std::string_view text);
  // The template's name; for an id the template table does not know, a name made from the id.
  static std::string TemplateName(int32_t id);

 private:
  static void AutoUse();
  static void AutoBuy(AutoItem& item);

  static inline std::unique_ptr<AutoItem> instance;  // the shared listener, created by gI()
};

inline HostVector<AutoItem> AutoItem::listItemUses;
