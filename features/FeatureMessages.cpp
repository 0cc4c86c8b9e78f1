// The hub's server messages: decoding the news (104) and welfare (103) data, and the requests 103, 104, 105.
#include <memory>
#include <utility>

#include "features/TorvaneFeatures.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostMessage.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostInfo.h"

void TorvaneFeatures::registerHandlers() {
  HostDispatcher::registerHandler(CMD_BANGTIN, [](HostMessage& m) { onBangTin(m); });
  HostDispatcher::registerHandler(CMD_PHUCLOI, [](HostMessage& m) { onPhucLoi(m); });
}

// Counts from the wire never size an allocation: every record is decoded from bytes that are there
// and appended only once complete, so a cut payload stops at its end and keeps what came before.

void TorvaneFeatures::onBangTin(HostMessage& msg) {
  HostReader& r = msg.reader();
  r.readByte();
  int count = r.readUnsignedByte();
  bangTin.clear();
  newsTabCaptions.clear();
  newsTabCaptionsWidth = -1;
  for (int i = 0; i < count; ++i) {
    BangTinEntry e;
    e.id = r.readInt();
    e.title = r.readUTF();
    e.info = r.readUTF();
    bangTin.push_back(std::move(e));
  }
  if (openBangTinOnReceive) {
    openBangTinOnReceive = false;
    HostInfo::hideWait();
    openView(VIEW_BANGTIN);
    return;
  }
  if (view == VIEW_BANGTIN) selectNews(selTab);
}

void TorvaneFeatures::onPhucLoi(HostMessage& msg) {
  HostReader& r = msg.reader();
  r.readByte();
  int tabCount = r.readUnsignedByte();
  phucLoiTabs.clear();
  for (int t = 0; t < tabCount; ++t) {
    PhucLoiTab tab;
    tab.name = r.readUTF();
    tab.maxTab = r.readInt();
    tab.idTab = r.readInt();
    tab.info = r.readUTF();
    tab.action = r.readInt();
    tab.tichLuy = r.readUTF();
    int entries = r.readUnsignedByte();
    for (int j = 0; j < entries; ++j) {
      int status = r.readInt();
      int entryTab = r.readInt();
      // An entry of another tab carries nothing more; its position still counts for the index.
      if (entryTab != tab.idTab) continue;
      PhucLoiMoc moc;
      moc.index = j;
      moc.received = status == 1;
      moc.tabId = r.readInt();
      moc.id = r.readInt();
      moc.name = r.readUTF();
      moc.maxCount = r.readInt();
      moc.active = r.readByte();
      moc.count = r.readInt();
      int itemCount = r.readInt();
      for (int k = 0; k < itemCount; ++k) moc.items.push_back(readItem(r));
      tab.mocs.push_back(std::move(moc));
    }
    phucLoiTabs.push_back(std::move(tab));
  }
  if (selTab >= static_cast<int>(phucLoiTabs.size())) selTab = 0;
  if (openPhucLoiOnReceive) {
    openPhucLoiOnReceive = false;
    HostInfo::hideWait();
    openView(VIEW_PHUCLOI);
  }
}

HostItemPtr TorvaneFeatures::readItem(HostReader& r) {
  auto item = std::make_shared<HostItem>();
  item->template_ = HostItemTemplates::get(r.readShort());
  item->quantity = r.readInt();
  item->info = r.readUTF();
  item->content = r.readUTF();
  int optionCount = r.readUnsignedByte();
  for (int i = 0; i < optionCount; ++i) {
    int id = r.readUnsignedByte();
    int param = r.readInt();
    // An id the host does not know leaves an empty slot; both fields are consumed either way.
    item->options.push_back(HostItemOption::make(id, param));
  }
  return item;
}

void TorvaneFeatures::send(int8_t cmd) {
  HostRequests::instance().sendFeatureMessage(std::make_unique<HostMessage>(cmd));
}

void TorvaneFeatures::sendInt(int8_t cmd, int32_t value) {
  auto msg = std::make_unique<HostMessage>(cmd);
  msg->writer().writeInt(value);
  HostRequests::instance().sendFeatureMessage(std::move(msg));
}
