// AutoItem: the periodic use and the two entry dialogues.
#include "automation/AutoItem.h"

#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostItem.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

namespace {

// Repeats the use of chosen bag items on a timer and gathers the numbers it needs through the
// shared chat field. Opening a dialogue first stores the item, on the shared listener for a use or
// in itemToAuto for a purchase. The typed text then reaches onChatFromMe, which tells the
// dialogues apart by the caption at the start of strChat. A valid interval becomes a record in
// listItemUses, which the per-frame Update reads.
constexpr const char* kUseCaption = "Auto Sử Dụng";
constexpr const char* kBuyCaption = "Auto Mua";
constexpr const char* kInvalid = "Invaild Value!";

void hidePanel() {
  if (HostCanvas::panel) HostCanvas::panel->hideNow();
}

}  // namespace

AutoItem& AutoItem::gI() {
  if (!instance) instance = std::make_unique<AutoItem>();
  return *instance;
}

void AutoItem::Update() { AutoUse(); }

void AutoItem::AutoUse() {
  // One pass handles at most one record; when several are due, the others wait for later passes.
  if (listItemUses.empty() || HostCanvas::frameTick % USE_STEP_FRAMES != 0) return;
  int64_t now = HostClock::nowMillis();
  int due = -1;
  for (int i = 0; i < listItemUses.size(); ++i) {
    // A delay of 3 gives 3000 ms, and the strict test makes the record due from 3001 ms on. The
    // 64-bit product matters for delays above 2,147,483 s, which would overflow 32 bits. Earlier
    // records win when several are due.
    if (now - listItemUses[i].lastTimeUseItem > static_cast<int64_t>(listItemUses[i].timeDelay) * 1000) {
      due = i;
      break;
    }
  }
  if (due < 0) return;
  // Without a character (before login) there is no bag to judge by: the records wait.
  HostCharacter* me = HostCharacter::me();
  if (!me) return;
  AutoItem& record = listItemUses[due];
  const HostItem* inSlot = nullptr;
  for (const HostItemPtr& it : me->bag) {
    if (it && it->bagIndex == record.indexUI) {
      inSlot = it.get();
      break;
    }
  }
  // The slot must still hold the same template. If the item was moved, replaced or used up, the
  // record is dropped below, so a different item is not used in its place.
  if (inSlot && inSlot->template_ && inSlot->template_->id == record.ID) {
    record.lastTimeUseItem = now;
    HostRequests::instance().useItem(0, 1, record.indexUI, -1);
    return;
  }
  // The record refers into the list, so its ID is read before the element is removed.
  std::string name = TemplateName(record.ID);
  listItemUses.remove(due);
  HostInfo::addTopInfo("Đã ngưng sử dụng " + name);
}

// FIXME: purchases are not automated; Quantity, isGold and lastTimeBuy are kept for when they are.
void AutoItem::AutoBuy(AutoItem&) {}

void AutoItem::addItemBuys(std::shared_ptr<AutoItem> item) {
  hidePanel();
  itemToAuto = std::move(item);
  HostChatField& tf = HostChatField::instance();
  tf.strChat = std::string(kBuyCaption) + " " + TemplateName(itemToAuto ? itemToAuto->ID : -1);
  tf.prompt = "Nhập số lượng";
  tf.setInputType(HostChatField::NUMERIC);
  tf.startChat(this, "");
}

void AutoItem::onChatFromMe(const std::string& text, const std::string&) {
  HostChatField& tf = HostChatField::instance();
  if (HostText::startsWith(tf.strChat, kUseCaption)) {
    if (std::optional<int32_t> n = ParseInt32(text)) {
      HostInfo::addTopInfo(HostText::replaceAll(HostText::replaceAll("Auto: {0} [{1} giây]", "{0}", TemplateName(ID)),
                                                "{1}", std::to_string(*n)));
      // lastTimeUseItem starts at 0 in the new record, so with ordinary intervals the first use
      // comes at an early pass and not after a full interval.
      listItemUses.add(AutoItem(ID, indexUI, *n, false));
    } else {
      HostCanvas::showOkDialog(kInvalid);
    }
  } else if (HostText::startsWith(tf.strChat, kBuyCaption)) {
    if (std::optional<int32_t> n = ParseInt32(text)) {
      if (itemToAuto) itemToAuto->Quantity = *n;
    } else {
      HostCanvas::showOkDialog(kInvalid);
    }
  }
  // Runs after a rejected number too, so a new try starts by opening the dialogue again.
  onCancelChat();
}

void AutoItem::onCancelChat() { ResetTF(HostChatField::instance()); }

void AutoItem::ResetTF(HostChatField& tf) {
  tf.strChat = "Chat";
  tf.prompt = "chat";
  tf.to.clear();
  tf.setInputType(HostChatField::ANY);
  tf.isShown = false;
  tf.parentScreen = HostGameScreen::instance;
  tf.listener = HostGameScreen::instance;
}

void AutoItem::OpenAutoUse(const HostItem& item) {
  if (!item.template_) {
    HostLog::warn("auto use: the item has no template");
    return;
  }
  hidePanel();
  AutoItem& listener = gI();
  listener.ID = item.template_->id;
  // The slot is kept as a signed byte: a slot above 127 can never be matched.
  listener.indexUI = static_cast<int8_t>(item.bagIndex);
  HostChatField& tf = HostChatField::instance();
  tf.strChat = std::string(kUseCaption) + " " + item.template_->name;
  tf.prompt = "Nhập số giây";
  tf.setInputType(HostChatField::NUMERIC);
  tf.startChat(&listener, "");
}

void AutoItem::OpenAutoBuy(const HostItem& item) {
  if (!item.template_) {
    HostLog::warn("auto buy: the item has no template");
    return;
  }
  gI().addItemBuys(std::make_shared<AutoItem>(item.template_->id, static_cast<int8_t>(item.bagIndex), 0, false));
}

std::optional<int32_t> AutoItem::ParseInt32(std::string_view text) {
  std::string s = HostText::trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    value = value * 10 + (s[i] - '0');
    // The limit is 2^31 so that -2147483648 can pass; the check after the sign then refuses
    // +2147483648. Stopping here also keeps long digit strings from overflowing the 64-bit value.
    if (value > 2'147'483'648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2'147'483'647LL) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string AutoItem::TemplateName(int32_t id) {
  if (const HostItemTemplate* t = HostItemTemplates::get(id)) return t->name;
  return "vật phẩm " + std::to_string(id);
}
