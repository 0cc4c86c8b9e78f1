// The hub's server messages: decoding the news (104) and welfare (103) data, and the requests 103, 104, 105.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "features/TorvaneFeatures.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostMessage.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/ui/HostInfo.h"

void TorvaneFeatures::registerHandlers() {
  HostDispatcher::registerHandler(CMD_BANGTIN, [](HostMessage& m) { onBangTin(m); });
  HostDispatcher::registerHandler(CMD_PHUCLOI, [](HostMessage& m) { onPhucLoi(m); });
}

// Counts from the wire size an allocation only once the bytes left could hold that many records, so
// a hostile count costs nothing. Every record is decoded from bytes that are there and appended only
// once complete, so a cut payload stops at its end and keeps what came before.

namespace {

// The fewest bytes each record can take on the wire.
constexpr size_t kMinArticle = 4 + 2 + 2;              // id, two empty texts
constexpr size_t kMinTab = 2 + 4 + 4 + 2 + 4 + 2 + 1;  // three empty texts, three s32, the entry count
constexpr size_t kMinEntry = 4 + 4;                    // an entry of another tab
constexpr size_t kMinItem = 2 + 4 + 2 + 2 + 1;         // template, quantity, two empty texts, option count
constexpr size_t kMinOption = 1 + 4;

// Whether the bytes are valid UTF-8, as HostText::isValidUtf8 judges them. A multibyte sequence has no
// byte below 0x80, so the runs of such bytes are checked alone and the ASCII between them is skipped:
// most texts are short and mostly ASCII.
bool validUtf8(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && p[j] >= 0x80) ++j;
    if (!HostText::isValidUtf8(std::string_view(reinterpret_cast<const char*>(p + i), j - i))) return false;
    i = j;
  }
  return true;
}

// A text as HostReader::readUTF gives it, into out (whose storage is reused): the bytes when they are
// valid UTF-8, else with U+FFFD in place of each bad sequence.
void utf8Text(const uint8_t* p, size_t n, std::string& out) {
  const char* s = reinterpret_cast<const char*>(p);
  if (validUtf8(p, n))
    out.assign(s, n);
  else
    out = HostText::sanitizeUtf8(std::string_view(s, n));
}

// The payload of a message from the reader's position on, read in place with the reader's encodings
// and errors. The reader is moved on by what was read when the cursor goes, even on an error.
class PayloadCursor {
 public:
  explicit PayloadCursor(HostMessage& msg)
      : reader_(msg.reader()),
        begin_(msg.payload().data()),
        p_(begin_ + std::min({reader_.position(), reader_.size(), msg.payload().size()})),
        start_(p_),
        end_(begin_ + std::min(reader_.size(), msg.payload().size())) {}
  PayloadCursor(const PayloadCursor&) = delete;
  PayloadCursor& operator=(const PayloadCursor&) = delete;
  ~PayloadCursor() { reader_.skip(std::min(static_cast<size_t>(p_ - start_), reader_.available())); }

  int8_t s8() { return static_cast<int8_t>(*take(1, "s8")); }
  int u8() { return *take(1, "u8"); }
  int16_t s16() {
    const uint8_t* p = take(2, "s16");
    return static_cast<int16_t>((p[0] << 8) | p[1]);
  }
  int32_t s32() {
    const uint8_t* p = take(4, "s32");
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
  }
  void str(std::string& out) {
    int16_t n = s16();
    if (n == 0) [[likely]] {
      out.clear();
      return;
    }
    if (n < 0) negativeLength(n);
    const uint8_t* p = take(static_cast<size_t>(n), "text");
    utf8Text(p, static_cast<size_t>(n), out);
  }
  size_t left() const { return static_cast<size_t>(end_ - p_); }

 private:
  const uint8_t* take(size_t n, const char* what) {
    if (n > left()) [[unlikely]]
      pastEnd(n, what);
    const uint8_t* p = p_;
    p_ += n;
    return p;
  }
  [[noreturn]] void pastEnd(size_t n, const char* what) const {
    throw HostReadError(std::string("read past end: ") + what + " needs " + std::to_string(n) + " bytes at offset " +
                        offset(0) + " of " + std::to_string(end_ - begin_));
  }
  [[noreturn]] void negativeLength(int n) const {
    throw HostReadError("negative text length " + std::to_string(n) + " at offset " + offset(-2));
  }
  std::string offset(int delta) const { return std::to_string(p_ - begin_ + delta); }

  HostReader& reader_;
  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* start_;
  const uint8_t* end_;
};

// HostReader behind the cursor's names, for readItem's own callers.
class ReaderInput {
 public:
  explicit ReaderInput(HostReader& r) : r_(r) {}
  int8_t s8() { return r_.readByte(); }
  int u8() { return r_.readUnsignedByte(); }
  int16_t s16() { return r_.readShort(); }
  int32_t s32() { return r_.readInt(); }
  void str(std::string& out) { out = r_.readUTF(); }
  size_t left() const { return r_.available(); }

 private:
  HostReader& r_;
};

[[noreturn]] void tooFewBytes(size_t count, size_t minBytes, const char* what, size_t left) {
  throw HostReadError(std::string("read past end: ") + std::to_string(count) + " " + what + " need at least " +
                      std::to_string(count * minBytes) + " bytes, " + std::to_string(left) + " left");
}

// Before a loop on a count from the wire, inside a record that is appended only once complete: a
// count that the bytes left cannot hold fails here at once, as it would at the end of the bytes.
template <class In>
void needRecords(const In& in, size_t count, size_t minBytes, const char* what) {
  if (count * minBytes > in.left()) [[unlikely]]
    tooFewBytes(count, minBytes, what, in.left());
}

// The host's item and option tables, looked up once per message for each template id and each
// (option id, parameter): reward items recur throughout a message, and so do their options.
class ItemLookups {
 public:
  const HostItemTemplate* item(int id) {
    ItemSlot& s = items_[static_cast<size_t>(id) & (kSlots - 1)];
    if (!s.filled || s.id != id) s = {id, true, HostItemTemplates::get(id)};
    return s.t;
  }
  const std::optional<HostItemOption>& option(int id, int param) {
    const auto h = (static_cast<uint32_t>(id) * 0x9E3779B1u) ^ static_cast<uint32_t>(param);
    OptionSlot& s = options_[(h ^ (h >> 16)) & (kSlots - 1)];
    if (!s.filled || s.id != id || s.param != param) s = {id, param, true, HostItemOption::make(id, param)};
    return s.option;
  }

 private:
  static constexpr size_t kSlots = 256;
  struct ItemSlot {
    int id = 0;
    bool filled = false;
    const HostItemTemplate* t = nullptr;
  };
  struct OptionSlot {
    int id = 0, param = 0;
    bool filled = false;
    std::optional<HostItemOption> option;
  };
  std::array<ItemSlot, kSlots> items_{};
  std::array<OptionSlot, kSlots> options_{};
};

// Gives to (an empty text or list of a fresh record) the storage of from, emptied.
template <class T>
void keepStorage(T& to, T& from) {
  from.clear();
  to.swap(from);
}

template <class In>
void decodeItem(In& in, HostItem& item, ItemLookups& lookups) {
  item.template_ = lookups.item(in.s16());
  item.quantity = in.s32();
  in.str(item.info);
  in.str(item.content);
  const int optionCount = in.u8();
  needRecords(in, static_cast<size_t>(optionCount), kMinOption, "options");
  item.options.clear();
  item.options.reserve(static_cast<size_t>(optionCount));
  for (int i = 0; i < optionCount; ++i) {
    const int id = in.u8();
    const int param = in.s32();
    // An id the host does not know leaves an empty slot; both fields are consumed either way.
    item.options.push_back(lookups.option(id, param));
  }
}

// Where a milestone's new items can be written over its old ones: its items made in one block by an
// earlier message, at least count of them, held by nothing but this list (an item a popup shows is
// held there too, and so is kept as it is). Null when a new block is needed.
HostItem* reusableItems(const std::vector<HostItemPtr>& items, size_t count) {
  if (items.empty() || items.size() < count || items.front().use_count() != static_cast<long>(items.size()))
    return nullptr;
  HostItem* base = items.front().get();
  for (size_t k = 0; k < items.size(); ++k) {
    const HostItemPtr& item = items[k];
    if (item.get() != base + k || item.owner_before(items.front()) || items.front().owner_before(item)) return nullptr;
  }
  return base;
}

// Writes the milestone's count items from in: over its old items when it can, else into a new block
// (one allocation for all of them). Every item is a HostItemPtr sharing its block, so an item that
// the popup keeps keeps its block alive after the list is replaced.
template <class In>
void decodeItems(In& in, std::vector<HostItemPtr>& items, size_t count, ItemLookups& lookups) {
  std::shared_ptr<HostItem> owner;
  HostItem* base = reusableItems(items, count);
  if (base) {
    owner = items.front();
  } else {
    std::shared_ptr<HostItem[]> block = std::make_shared<HostItem[]>(count);
    base = block.get();
    owner = std::shared_ptr<HostItem>(std::move(block), base);
  }
  items.clear();
  items.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    HostItem& item = base[k];
    // decodeItem sets every field read from the wire (the texts and options keep their storage);
    // the rest go back to a fresh item's values.
    item.bagIndex = HostItem{}.bagIndex;
    decodeItem(in, item, lookups);
    items.emplace_back(owner, &item);
  }
}

}  // namespace

void TorvaneFeatures::onBangTin(HostMessage& msg) {
  {
    PayloadCursor in(msg);
    in.s8();
    const int count = in.u8();
    bangTin.clear();
    newsTabCaptions.clear();
    newsTabCaptionsWidth = -1;
    // The articles that the bytes could hold at most; a cut list keeps its whole articles.
    bangTin.reserve(std::min(static_cast<size_t>(count), in.left() / kMinArticle));
    for (int i = 0; i < count; ++i) {
      BangTinEntry e;
      e.id = in.s32();
      in.str(e.title);
      in.str(e.info);
      bangTin.push_back(std::move(e));
    }
  }
  if (openBangTinOnReceive) {
    openBangTinOnReceive = false;
    HostInfo::hideWait();
    openView(VIEW_BANGTIN);
    return;
  }
  if (view == VIEW_BANGTIN) selectNews(selTab);
}

namespace {

// The old records leave the list at once; their storage (texts, milestones, items) is written over by
// the new ones instead of being freed and allocated again.
std::vector<TorvaneFeatures::PhucLoiTab> takeOldTabs() {
  std::vector<TorvaneFeatures::PhucLoiTab> old = std::move(TorvaneFeatures::phucLoiTabs);
  TorvaneFeatures::phucLoiTabs.clear();
  return old;
}

// A fresh tab with the storage of old; its milestones stay to be written over.
void renewTab(TorvaneFeatures::PhucLoiTab& tab, TorvaneFeatures::PhucLoiTab& old) {
  keepStorage(tab.name, old.name);
  keepStorage(tab.info, old.info);
  keepStorage(tab.tichLuy, old.tichLuy);
  tab.mocs.swap(old.mocs);
}

// The next milestone of tab, written over an old one when there is one (its items stay for
// decodeItems to write over).
TorvaneFeatures::PhucLoiMoc& nextMoc(TorvaneFeatures::PhucLoiTab& tab, size_t n) {
  if (n == tab.mocs.size()) return tab.mocs.emplace_back();
  TorvaneFeatures::PhucLoiMoc& moc = tab.mocs[n];
  TorvaneFeatures::PhucLoiMoc fresh;
  keepStorage(fresh.name, moc.name);
  fresh.items.swap(moc.items);
  moc = std::move(fresh);
  return moc;
}

// The old items that the next milestones will write over are far apart in memory: asks for them two
// milestones ahead, and for the array that points to them four ahead, so they come while these decode.
void prefetchOldItems(const TorvaneFeatures::PhucLoiTab& tab, size_t n) {
  constexpr size_t kItemsAhead = 2, kArrayAhead = 4;
  if (n + kArrayAhead < tab.mocs.size()) __builtin_prefetch(tab.mocs[n + kArrayAhead].items.data());
  if (n + kItemsAhead < tab.mocs.size() && !tab.mocs[n + kItemsAhead].items.empty()) {
    const HostItem* item = tab.mocs[n + kItemsAhead].items.front().get();
    __builtin_prefetch(reinterpret_cast<const char*>(item) - 16, 1);  // the block's counts sit just before
    __builtin_prefetch(item, 1);
  }
}

}  // namespace

void TorvaneFeatures::onPhucLoi(HostMessage& msg) {
  {
    PayloadCursor in(msg);
    in.s8();
    const int tabCount = in.u8();
    std::vector<PhucLoiTab> old = takeOldTabs();
    phucLoiTabs.reserve(std::min(static_cast<size_t>(tabCount), in.left() / kMinTab));
    ItemLookups lookups;
    for (int t = 0; t < tabCount; ++t) {
      // The tab is appended only once whole, so its milestones are written into it as they come.
      PhucLoiTab tab;
      if (static_cast<size_t>(t) < old.size()) renewTab(tab, old[static_cast<size_t>(t)]);
      in.str(tab.name);
      tab.maxTab = in.s32();
      tab.idTab = in.s32();
      in.str(tab.info);
      tab.action = in.s32();
      in.str(tab.tichLuy);
      const int entries = in.u8();
      needRecords(in, static_cast<size_t>(entries), kMinEntry, "entries");
      tab.mocs.reserve(static_cast<size_t>(entries));
      size_t mocs = 0;
      for (int j = 0; j < entries; ++j) {
        const int status = in.s32();
        const int entryTab = in.s32();
        // An entry of another tab carries nothing more; its position still counts for the index.
        if (entryTab != tab.idTab) continue;
        prefetchOldItems(tab, mocs);
        PhucLoiMoc& moc = nextMoc(tab, mocs++);
        moc.index = j;
        moc.received = status == 1;
        moc.tabId = in.s32();
        moc.id = in.s32();
        in.str(moc.name);
        moc.maxCount = in.s32();
        moc.active = in.s8();
        moc.count = in.s32();
        const int itemCount = in.s32();
        if (itemCount <= 0) {
          moc.items.clear();
          continue;
        }
        needRecords(in, static_cast<size_t>(itemCount), kMinItem, "items");
        decodeItems(in, moc.items, static_cast<size_t>(itemCount), lookups);
      }
      tab.mocs.resize(mocs);  // the old milestones left over
      phucLoiTabs.push_back(std::move(tab));
    }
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
  ReaderInput in(r);
  ItemLookups lookups;
  decodeItem(in, *item, lookups);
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
