// The player's trade as the server tells it, and the trade requests.
#include "host/game/HostTrade.h"

#include <algorithm>
#include <memory>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostLog.h"

namespace {

// 12 bytes at the least, so a count of 10 calls for 120 bytes or more; readOffer has this checked
// before it reads the first entry.
constexpr size_t kMinEntry = 1 + 2 + 4 + 2 + 2 + 1;  // bag index, then an item record without texts or options

// Reads the item count, the entries and then the coin. The confirmed flag is not part of this
// record; onConfirms brings it.
HostTrade::Offer readOffer(HostReader& r) {
  HostTrade::Offer o;
  int n = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(n), kMinEntry, "trade items");
  for (int i = 0; i < n; ++i) {
    HostTrade::Entry e;
    e.bagIndex = r.readByte();
    e.item = HostGameMessages::readItem(r);
    e.item->bagIndex = e.bagIndex;
    o.items.push_back(std::move(e));
  }
  o.coin = r.readLong();
  return o;
}

void showWindow(bool shown) {
  HostPanel* p = HostCanvas::panel;
  if (!p) return;
  if (shown) {
    p->setPage(HostPanel::Page::Trade);
    // Hides the panel only while it shows the trade, so that a trade's end does not close another
    // page the player has opened.
    p->show();
  } else if (p->page() == HostPanel::Page::Trade) {
    p->hideNow();
  }
}

// Starts a trade request with the current trade's id, which comes first in each of them; the
// caller appends the rest.
HostMessagePtr request(int8_t cmd) {
  auto m = std::make_unique<HostMessage>(cmd);
  m->writer().writeInt(HostTrade::tradeId);
  return m;
}

}  // namespace

void HostTrade::registerHandlers() {
  HostDispatcher::registerHandler(HostCmd::TRADE_OPEN, onOpen);
  HostDispatcher::registerHandler(HostCmd::TRADE_OFFER, onOffers);
  HostDispatcher::registerHandler(HostCmd::TRADE_CONFIRM, onConfirms);
  HostDispatcher::registerHandler(HostCmd::TRADE_CANCEL, onCancelled);
  HostDispatcher::registerHandler(HostCmd::TRADE_DONE, onDone);
}

void HostTrade::unregisterHandlers() {
  for (int8_t cmd :
       {HostCmd::TRADE_OPEN, HostCmd::TRADE_OFFER, HostCmd::TRADE_CONFIRM, HostCmd::TRADE_CANCEL, HostCmd::TRADE_DONE})
    HostDispatcher::unregisterHandler(cmd);
}

// All fields are read into locals before the state changes, so a message that fails to read leaves
// the current trade as it was. Revision and both offers then start afresh, and nothing of an
// earlier trade carries over.
void HostTrade::onOpen(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  const int partner = r.readInt();
  std::string name = r.readUTF();
  tradeId = id;
  partnerId = partner;
  partnerName = std::move(name);
  revision = 0;
  mine = {};
  partners = {};
  showWindow(true);
}

void HostTrade::onOffers(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  const int rev = r.readInt();
  Offer m = readOffer(r);
  Offer p = readOffer(r);
  if (id != tradeId) return;  // a trade that has ended here
  // Both offers are replaced whole, including what offerItem showed ahead of the answer. The
  // revision is stored with them because confirm sends it back to say which offers the player
  // agreed to.
  revision = rev;
  mine = std::move(m);
  partners = std::move(p);
  HostCanvas::endPleaseWait();
}

void HostTrade::onConfirms(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  const int rev = r.readInt();
  const bool m = r.readBoolean(), p = r.readBoolean();
  if (id != tradeId) return;
  // Ends the wait that confirm began before looking at the revision: an answer about revision 3
  // while 4 is current still lets the player go on, but leaves the flags alone.
  HostCanvas::endPleaseWait();
  if (rev != revision) return;  // of offers that have changed since
  mine.confirmed = m;
  partners.confirmed = p;
}

void HostTrade::onCancelled(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  const std::string why = r.readUTF();
  // The id keeps a late message about an earlier trade from closing the one now open.
  if (id == tradeId) end(why);
}

void HostTrade::onDone(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int id = r.readInt();
  // The value is unused but must still be read, since the text comes after it.
  r.readBoolean();  // the text says it; the bag and money messages follow a move
  const std::string text = r.readUTF();
  if (id == tradeId) end(text);
}

void HostTrade::end(const std::string& text) {
  reset();
  if (!text.empty()) HostInfo::addTopInfo(text);
}

void HostTrade::reset() {
  // Taken before the fields are cleared. When no trade was open, the wait dialog and the panel are
  // left alone, as they may belong to something else.
  const bool wasOpen = isOpen();
  tradeId = 0;
  partnerId = 0;
  partnerName.clear();
  revision = 0;
  mine = {};
  partners = {};
  if (wasOpen) {
    HostCanvas::endPleaseWait();
    showWindow(false);
  }
}

// How many of the bag slot's items are in the player's offer; 0 when the slot is not offered.
int HostTrade::offered(int bagIndex) {
  for (const Entry& e : mine.items)
    if (e.bagIndex == bagIndex && e.item) return e.item->quantity;
  return 0;
}

// Sends the whole offer each time, not just the change. After the id come a count byte, 5 bytes
// per item and 8 for the coin: three items make 4 + 1 + 15 + 8 = 28 bytes.
void HostTrade::sendOffer() {
  auto m = request(HostCmd::TRADE_OFFER);
  HostWriter& w = m->writer();
  w.writeByte(static_cast<int>(mine.items.size()));
  for (const Entry& e : mine.items) {
    w.writeByte(e.bagIndex);
    w.writeInt(e.item ? e.item->quantity : 0);
  }
  w.writeLong(mine.coin);
  HostRequests::instance().send(std::move(m));
}

// Sets the offered quantity rather than adding to it: offering 2 and then 3 of a slot leaves 3.
// More than the slot holds is cut down, so 8 asked of a stack of 5 becomes 5.
void HostTrade::offerItem(int bagIndex, int quantity) {
  HostCharacter* me = HostCharacter::me();
  if (!isOpen() || !me || bagIndex < 0 || bagIndex >= static_cast<int>(me->bag.size())) return;
  const HostItemPtr& slot = me->bag[static_cast<size_t>(bagIndex)];
  if (!slot || quantity < 1) return;
  quantity = std::min(quantity, slot->quantity);
  auto it = std::find_if(mine.items.begin(), mine.items.end(), [&](const Entry& e) { return e.bagIndex == bagIndex; });
  if (it == mine.items.end()) {
    if (static_cast<int>(mine.items.size()) >= kMaxItems) {
      HostLog::warn("trade: the offer holds as many items as it may");
      return;
    }
    // insert may move the elements, so the iterator it returns is the one to go on with.
    it = mine.items.insert(mine.items.end(), Entry{bagIndex, nullptr});
  }
  // Shown at once as sent; the server's offers replace it.
  it->item = std::make_shared<HostItem>(*slot);
  // Changes the offer's own copy; the item in the bag keeps its full quantity.
  it->item->quantity = quantity;
  // A changed offer voids both agreements at once, without waiting for the server. It also lets
  // confirm be sent again, as that stops early while mine.confirmed is set.
  mine.confirmed = partners.confirmed = false;
  sendOffer();
}

// Takes the slot's whole entry out; a slot that is not offered sends nothing.
void HostTrade::withdrawItem(int bagIndex) {
  if (!isOpen()) return;
  auto it = std::find_if(mine.items.begin(), mine.items.end(), [&](const Entry& e) { return e.bagIndex == bagIndex; });
  if (it == mine.items.end()) return;
  mine.items.erase(it);
  mine.confirmed = partners.confirmed = false;
  sendOffer();
}

// coin is the new total, not an amount to add, and 0 takes the money back.
void HostTrade::offerCoin(int64_t coin) {
  if (!isOpen() || coin < 0) return;
  mine.coin = coin;
  mine.confirmed = partners.confirmed = false;
  sendOffer();
}

// Does not set mine.confirmed itself: the flag changes when onConfirms brings the server's answer,
// which also ends the wait shown here.
void HostTrade::confirm() {
  if (!isOpen() || mine.confirmed) return;
  auto m = request(HostCmd::TRADE_CONFIRM);
  m->writer().writeInt(revision);
  HostRequests::instance().send(std::move(m));
  HostCanvas::showPleaseWait();
}

// Only asks. The trade and its window stay until the server's message reaches onCancelled.
void HostTrade::cancel() {
  if (!isOpen()) return;
  HostRequests::instance().send(request(HostCmd::TRADE_CANCEL));
}
