// Encoders of the dev server's messages.
#include "server/ServerMessages.h"

#include <algorithm>
#include <limits>

#include "host/net/HostWriter.h"

namespace {

// Turns server state into ServerOut messages: a command code plus a payload that HostWriter fills
// field by field. The order and width of the writes are the wire format, so a field added, dropped
// or moved here must change in the reader too. The encoders keep no state between calls; the item,
// monster, ground item and clan record writers append to a payload that another encoder has begun.
// Where a length is cut by count8, the loop runs to the cut value, so the count and the records
// that follow it agree.
int clampInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// u8 counts: content is checked at load, but a list that grew since is cut rather than wrapped.
int count8(size_t n) { return static_cast<int>(std::min<size_t>(n, 255)); }

// A slot's position is implied by its order, so an empty slot still sends its false flag; leaving
// it out would shift the items after it. A bag of three with only the last slot filled goes out as
// 3, false, false, true, item.
void writeBag(HostWriter& w, const ServerCharacter& c) {
  int n = count8(c.bag.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) {
    const auto& slot = c.bag[static_cast<size_t>(i)];
    w.writeBoolean(slot.has_value());
    if (slot) ServerMessages::writeItem(w, *slot);
  }
}

std::string formatNumber(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever the digits still to come make whole groups of three. For 1234567 that
    // holds at i = 1 (six left) and i = 4 (three left), giving 1.234.567; the test i > 0 keeps 123
    // from becoming .123.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

ServerOut textMessage(int8_t cmd, const std::string& text) {
  ServerOut o{cmd, {}};
  o.payload.reserve(2 + text.size());
  HostWriter w(o.payload);
  w.writeUTF(text);
  return o;
}

}  // namespace

void ServerMessages::writeItem(HostWriter& w, const ServerItem& it) {
  w.writeShort(it.templateId);
  w.writeInt(it.quantity);
  w.writeUTF(it.info);
  w.writeUTF(it.content);
  int p = count8(it.options.size());
  w.writeByte(p);
  for (int i = 0; i < p; ++i) {
    // The id has one byte and the value four; loading a save refuses option ids outside 0 to 255
    // for the same width.
    w.writeByte(it.options[static_cast<size_t>(i)].first);
    w.writeInt(it.options[static_cast<size_t>(i)].second);
  }
}

ServerOut ServerMessages::info(const std::string& text) { return textMessage(HostCmd::INFO, text); }

ServerOut ServerMessages::loginFailed(const std::string& text) { return textMessage(HostCmd::LOGIN_FAILED, text); }

// Carries the fields of charStats, money and bag in the same order, after the identity fields. A
// width changed in one of those encoders usually concerns this one as well.
ServerOut ServerMessages::playerInfo(const ServerCharacter& c) {
  ServerOut o{HostCmd::PLAYER_INFO, {}};
  HostWriter w(o.payload);
  w.writeInt(c.charId);
  w.writeUTF(c.name);
  w.writeByte(c.race);
  w.writeShort(c.level);
  w.writeShort(c.mainTaskId);
  w.writeInt(c.hp);
  w.writeInt(c.hpMax);
  w.writeInt(c.mp);
  w.writeInt(c.mpMax);
  w.writeLong(c.gem);
  w.writeLong(c.gemLocked);
  w.writeLong(c.coin);
  writeBag(w, c);
  return o;
}

ServerOut ServerMessages::money(const ServerCharacter& c) {
  ServerOut o{HostCmd::MONEY, {}};
  HostWriter w(o.payload);
  w.writeLong(c.gem);
  w.writeLong(c.gemLocked);
  w.writeLong(c.coin);
  return o;
}

ServerOut ServerMessages::charStats(const ServerCharacter& c) {
  ServerOut o{HostCmd::CHAR_STATS, {}};
  HostWriter w(o.payload);
  w.writeInt(c.hp);
  w.writeInt(c.hpMax);
  w.writeInt(c.mp);
  w.writeInt(c.mpMax);
  return o;
}

ServerOut ServerMessages::bag(const ServerCharacter& c) {
  ServerOut o{HostCmd::BAG, {}};
  HostWriter w(o.payload);
  writeBag(w, c);
  return o;
}

ServerOut ServerMessages::position(int x, int y) {
  ServerOut o{HostCmd::POSITION, {}};
  HostWriter w(o.payload);
  w.writeShort(x);
  w.writeShort(y);
  return o;
}

// The lists follow the fixed part in a set order: exits, npcs, monsters, ground items, each behind
// its own u8 count. The variable n is reused for all of them, so it has to be set again before
// each list.
ServerOut ServerMessages::mapInfo(const ServerMap& m, int zone, int x, int y,
                                  const std::vector<ServerMapItemView>& items, const ServerContent& content,
                                  const std::vector<ServerMonsterView>* monsters) {
  ServerOut o{HostCmd::MAP_INFO, {}};
  HostWriter w(o.payload);
  w.writeShort(m.id);
  w.writeByte(zone);
  w.writeUTF(m.name);
  w.writeShort(m.backgroundId);
  w.writeShort(m.tilesWide);
  w.writeShort(m.tilesHigh);
  w.writeBytes(m.tileFlags.data(), m.tileFlags.size());
  w.writeShort(x);
  w.writeShort(y);
  int n = count8(m.exits.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) {
    const ServerExit& e = m.exits[static_cast<size_t>(i)];
    w.writeShort(e.minX);
    w.writeShort(e.minY);
    w.writeShort(e.maxX);
    w.writeShort(e.maxY);
    w.writeBoolean(e.isEnter);
    w.writeBoolean(e.isOffline);
    w.writeShort(e.toMap);
    // A label is a list of its own inside the exit record: its line count comes first, and an exit
    // without a label sends 0.
    int lines = count8(e.label.size());
    w.writeByte(lines);
    for (int k = 0; k < lines; ++k) w.writeUTF(e.label[static_cast<size_t>(k)]);
  }
  n = count8(m.npcs.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) {
    const ServerNpc& npc = m.npcs[static_cast<size_t>(i)];
    w.writeShort(npc.templateId);
    w.writeShort(npc.x);
    w.writeShort(npc.y);
    w.writeUTF(npc.name);
  }
  // A null pointer and an empty list differ here: null falls back to the map's spawns, while an
  // empty list says that no monster stands on the map and sends a count of 0.
  if (monsters) {
    n = count8(monsters->size());
    w.writeByte(n);
    for (int i = 0; i < n; ++i) writeMonster(w, (*monsters)[static_cast<size_t>(i)]);
  } else {
    n = count8(m.monsters.size());
    w.writeByte(n);
    for (int i = 0; i < n; ++i) {
      const ServerMonsterSpawn& s = m.monsters[static_cast<size_t>(i)];
      auto t = content.monsters.find(s.templateId);
      // A spawn whose template is not in the content still gets a record, with 1 of 1 hp. Skipping
      // it would leave fewer records than the count already written.
      int hp = t != content.monsters.end() ? t->second.hp : 1;
      // The braces fill ServerMonsterView in the order of its declaration, with hp given twice,
      // for hp and hpMax. Reordering that struct's fields would change what is sent without a
      // compile error where the types match.
      writeMonster(w, {s.mobId, s.templateId, s.x, s.y, hp, hp, s.isSuper});
    }
  }
  n = count8(items.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) writeGroundItem(w, items[static_cast<size_t>(i)]);
  return o;
}

void ServerMessages::writeGroundItem(HostWriter& w, const ServerMapItemView& it) {
  w.writeShort(it.itemMapId);
  w.writeShort(it.templateId);
  w.writeShort(it.x);
  w.writeShort(it.y);
  w.writeInt(it.ownerId);
}

void ServerMessages::writeMonster(HostWriter& w, const ServerMonsterView& m) {
  w.writeInt(m.mobId);
  w.writeShort(m.templateId);
  w.writeShort(m.x);
  w.writeShort(m.y);
  w.writeInt(m.hp);
  w.writeInt(m.hpMax);
  w.writeBoolean(m.isSuper);
}

ServerOut ServerMessages::mapItemRemoved(int itemMapId) {
  ServerOut o{HostCmd::MAP_ITEM_REMOVED, {}};
  HostWriter(o.payload).writeShort(itemMapId);
  return o;
}

ServerOut ServerMessages::transportStart(int seconds, int type) {
  ServerOut o{HostCmd::TRANSPORT, {}};
  HostWriter w(o.payload);
  w.writeShort(seconds);
  w.writeByte(type);
  return o;
}

// The tab names its counter as text. An unknown name counts as 0, so a free milestone with a
// positive target then stays out of reach.
int64_t ServerMessages::progressOf(const ServerWelfareTab& tab, const ServerCharacter& c) {
  if (tab.progress == "level") return c.level;
  if (tab.progress == "loginDays") return c.loginDays;
  if (tab.progress == "topUp") return c.topUp;
  if (tab.progress == "coinSpent") return c.coinSpent;
  return 0;
}

bool ServerMessages::freeClaimAllowed(int tabId, int64_t progress, int target) {
  // With a target of 3 and a progress of 4, tab 1 refuses the claim and the other tabs allow it.
  return tabId == 1 ? progress == target : progress >= target;
}

ServerOut ServerMessages::welfare(const ServerContent& content, const ServerCharacter& c) {
  ServerOut o{HostCmd::WELFARE, {}};
  HostWriter w(o.payload);
  w.writeByte(0);
  int tabs = count8(content.welfare.size());
  w.writeByte(tabs);
  int first = 0;  // global index of the tab's first milestone
  for (int t = 0; t < tabs; ++t) {
    const ServerWelfareTab& tab = content.welfare[static_cast<size_t>(t)];
    const int64_t progress = progressOf(tab, c);
    std::string tichLuy = tab.tichLuy;
    // The 10 is the length of the placeholder {progress}. Only its first occurrence is replaced,
    // and a text without it goes out unchanged.
    if (auto p = tichLuy.find("{progress}"); p != std::string::npos) tichLuy.replace(p, 10, formatNumber(progress));
    w.writeUTF(tab.name);
    w.writeInt(tab.maxTab);
    w.writeInt(tab.idTab);
    w.writeUTF(tab.info);
    w.writeInt(tab.action);
    w.writeUTF(tichLuy);
    // Load-time checks keep the total within 255, so first + size fits the u8 count.
    const int entries = first + static_cast<int>(tab.mocs.size());
    // With tabs of 3 and 2 milestones, the first tab writes 3 entries; the second writes 5, of
    // which 3 are skipped, so its own milestones have the numbers 3 and 4.
    w.writeByte(entries);
    const int32_t otherTab = ~tab.idTab;  // any id but the tab's makes the client skip the entry
    // A skipped entry is only these two ints, the claimed flag and a tab id, the same two that
    // open a full entry. The complement never equals the id itself: for tab 1 it is -2.
    for (int j = 0; j < first; ++j) {
      w.writeInt(0);
      w.writeInt(otherTab);
    }
    for (size_t k = 0; k < tab.mocs.size(); ++k) {
      const ServerMilestone& m = tab.mocs[k];
      auto got = c.claimed.find({tab.idTab, m.id});
      // A milestone never claimed has no entry in the map and counts as 0 times.
      const int times = got != c.claimed.end() ? got->second : 0;
      w.writeInt(times > 0 ? 1 : 0);
      w.writeInt(tab.idTab);
      w.writeInt(tab.idTab);
      w.writeInt(m.id);
      w.writeUTF(m.name);
      w.writeInt(m.target);
      w.writeByte(m.kind);
      // A purchase reports how often it was bought, the others how far the player has come.
      // Progress is 64 bits wide and the field 32, so a larger value is held at the limit instead
      // of wrapping.
      w.writeInt(m.isPurchase() ? times : clampInt(progress));
      w.writeInt(static_cast<int32_t>(m.items.size()));
      for (const auto& it : m.items) ServerMessages::writeItem(w, it);
    }
    // The next tab's numbering starts where this one ended, which is why its list opens with that
    // many skipped entries.
    first = entries;
  }
  return o;
}

ServerOut ServerMessages::news(const ServerContent& content) {
  ServerOut o{HostCmd::NEWS, {}};
  HostWriter w(o.payload);
  w.writeByte(0);
  int n = count8(content.news.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) {
    const ServerArticle& a = content.news[static_cast<size_t>(i)];
    w.writeInt(a.id);
    w.writeUTF(a.title);
    w.writeUTF(a.text);
  }
  return o;
}

ServerOut ServerMessages::vipChat(const std::string& line) { return textMessage(HostCmd::VIP_CHAT, line); }

ServerOut ServerMessages::magicTree(bool updating, int beans) {
  ServerOut o{HostCmd::MAGIC_TREE, {}};
  HostWriter w(o.payload);
  w.writeBoolean(updating);
  // Clamped because the count has one byte: 300 beans go out as 255 and a negative count as 0.
  w.writeByte(std::clamp(beans, 0, 255));
  return o;
}

ServerOut ServerMessages::mapTransList(const std::vector<std::string>& entries) {
  ServerOut o{HostCmd::MAP_SELECT, {}};
  HostWriter w(o.payload);
  int n = count8(entries.size());
  w.writeByte(n);
  for (int i = 0; i < n; ++i) w.writeUTF(entries[static_cast<size_t>(i)]);
  return o;
}

namespace {

// The common head is the same for every type; what follows depends on the type byte, so the reader
// needs that byte first. The time is sent less a fixed offset to fit 32 bits: 1 700 000 000 goes
// out as 700 000 000.
void writeClanRecord(HostWriter& w, const ServerClanMessage& m) {
  w.writeByte(m.type);
  w.writeInt(m.id);
  w.writeInt(m.playerId);
  w.writeUTF(m.playerName);
  w.writeByte(m.role);
  // The client adds 1 000 000 000 back.
  w.writeInt(clampInt(m.timeSec - 1'000'000'000));
  switch (m.type) {
    case 0:
      w.writeUTF(m.text);
      w.writeByte(m.color);
      break;
    case 1:
      // Held to 0 to 127, the range in which a byte reads the same whether signed or unsigned.
      w.writeByte(std::clamp(m.received, 0, 127));
      w.writeByte(std::clamp(m.asked, 0, 127));
      w.writeByte(m.upToTop ? 1 : 0);
      break;
    // Other types, such as the join request, end after the common head.
    default:
      break;
  }
}

}  // namespace

ServerOut ServerMessages::clanMessage(const ServerClanMessage& m) {
  ServerOut o{HostCmd::CLAN_MESSAGE, {}};
  HostWriter w(o.payload);
  // The kind byte tells this single record from the board that clanHistory sends under the same
  // command.
  w.writeByte(0);
  writeClanRecord(w, m);
  return o;
}

ServerOut ServerMessages::clanInfo(const std::string& clanName, int role) {
  ServerOut o{HostCmd::CLAN_INFO, {}};
  HostWriter w(o.payload);
  // A negative role means no clan, so the name is blanked whatever the caller passed; the clamp
  // then sends -1 for any negative role and 2 for any role above it.
  w.writeUTF(role < 0 ? std::string() : clanName);
  w.writeByte(std::clamp(role, -1, 2));
  return o;
}

ServerOut ServerMessages::clanHistory(const std::vector<ServerClanMessage>& newestFirst) {
  ServerOut o{HostCmd::CLAN_MESSAGE, {}};
  HostWriter w(o.payload);
  w.writeByte(1);
  // The count is a signed 16-bit field, so 32767 is its largest value. The list comes newest
  // first, so a cut drops the oldest entries.
  size_t n = std::min<size_t>(newestFirst.size(), 32767);
  w.writeShort(static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) writeClanRecord(w, newestFirst[i]);
  return o;
}

ServerOut ServerMessages::captcha(int step, const std::string& picturePath) {
  ServerOut o{HostCmd::CAPTCHA, {}};
  HostWriter w(o.payload);
  w.writeByte(step);
  // Only step 0 has a second field; the later steps end after the step byte and ignore
  // picturePath.
  if (step == 0) w.writeUTF(picturePath);
  return o;
}

ServerOut ServerMessages::devControlReply(bool ok, const std::string& text) {
  ServerOut o{HostCmd::DEV_CONTROL, {}};
  // Sized first: GCC 12 at -O3 reports the first byte written into an empty vector as an overflow
  // (-Wstringop-overflow, a false positive), and one allocation is enough anyway.
  o.payload.reserve(3 + text.size());
  HostWriter w(o.payload);
  w.writeBoolean(ok);
  w.writeUTF(text);
  return o;
}
