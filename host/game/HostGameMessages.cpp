// Decoders of the game server's own messages.
#include "host/game/HostGameMessages.h"

#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostClan.h"
#include "host/game/HostCombat.h"
#include "host/game/HostDuel.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostInvitation.h"
#include "host/game/HostPlayerMessages.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostTrade.h"
#include "host/game/HostTutorial.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostLog.h"

namespace {

// Smallest wire sizes of the records, for the check of a count against the bytes left.
constexpr size_t kMinItemOption = 1 + 4;                // id, param
constexpr size_t kMinBagSlot = 1;                       // an empty slot: its flag
// 8 + 1 + 1 + 2 + 1 = 13 bytes. These sizes must follow the reads in onMapInfo and the record
// readers: one set larger than the smallest real record would refuse valid messages.
constexpr size_t kMinWaypoint = 4 * 2 + 1 + 1 + 2 + 1;  // rectangle, two flags, destination, no line
constexpr size_t kMinText = 2;                          // an empty text
constexpr size_t kMinNpc = 3 * 2 + 2;                   // template, x, y, empty name
// 19 bytes, the whole of what readMonster takes, as the record has no variable part.
constexpr size_t kMinMonster = 4 + 3 * 2 + 4 + 4 + 1;   // id, template, x, y, hp, max hp, flag
constexpr size_t kMinMapItem = 4 * 2 + 4;               // id, template, x, y, owner

// Bag slots: u8 count, then per slot a present flag and an item record.
void readBag(HostReader& r, HostCharacter& me) {
  // The count is checked against the bytes left before the loop, so a wrong count fails before any
  // slot is read.
  int n = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(n), kMinBagSlot, "bag slots");
  std::vector<HostItemPtr> bag;
  for (int i = 0; i < n; ++i) {
    // An empty slot stays a null pointer in the list. That keeps the position in the bag equal to
    // the server's slot number and to the item's bagIndex, so users of the bag must expect nulls.
    HostItemPtr item;
    if (r.readBoolean()) {
      item = HostGameMessages::readItem(r);
      item->bagIndex = i;
    }
    bag.push_back(std::move(item));
  }
  me.bag = std::move(bag);  // the old bag stays until the new one is whole
}

}  // namespace

void HostGameMessages::registerHandlers() {
  HostDispatcher::registerHandler(HostCmd::LOGIN_FAILED, onLoginFailed);
  HostDispatcher::registerHandler(HostCmd::PLAYER_INFO, onPlayerInfo);
  HostDispatcher::registerHandler(HostCmd::MONEY, onMoney);
  HostDispatcher::registerHandler(HostCmd::CHAR_STATS, onCharStats);
  HostDispatcher::registerHandler(HostCmd::BAG, onBag);
  HostDispatcher::registerHandler(HostCmd::MAP_INFO, onMapInfo);
  HostDispatcher::registerHandler(HostCmd::INFO, onInfo);
  HostDispatcher::registerHandler(HostCmd::POSITION, onPosition);
  HostDispatcher::registerHandler(HostCmd::MAP_ITEM_REMOVED, onMapItemRemoved);
  HostDispatcher::registerHandler(HostCmd::VIP_CHAT, onVipChat);
  HostDispatcher::registerHandler(HostCmd::MAGIC_TREE, onMagicTree);
  HostDispatcher::registerHandler(HostCmd::CAPTCHA, onCaptcha);
  HostDispatcher::registerHandler(HostCmd::DEV_CONTROL, onDevControlReply);
  HostPlayerMessages::registerHandlers();
  HostCombat::registerHandlers();
  HostClan::registerHandlers();
  HostInvitation::registerHandlers();
  HostTutorial::registerHandlers();
  HostDuel::registerHandlers();
  HostTrade::registerHandlers();
  // The argument is not used. Negative coordinates make loadCamera take the character's own
  // position, and true makes it jump there instead of closing a quarter of the distance per call.
  HostDispatcher::mapLoader = [](int) { HostGameScreen::loadCamera(true, -1, -1); };
  // A function that was already set is kept, so a client can install its own before this runs, and
  // registering again changes nothing.
  if (!HostModTools::requestReturnHome) HostModTools::requestReturnHome = sendReturnHome;
}

// Only queues the request. The outcome comes later as a message of its own: onLoginFailed for a
// refusal, onPlayerInfo when the player's record arrives.
void HostGameMessages::sendLogin(const std::string& account, const std::string& password) {
  auto m = std::make_unique<HostMessage>(HostCmd::LOGIN);
  m->writer().writeUTF(account);
  m->writer().writeUTF(password);
  HostRequests::instance().send(std::move(m));
}

// The reads must keep the order of the record, since each one moves the reader forward. Both bytes
// and meaning of everything after it would shift if a field were skipped.
HostItemPtr HostGameMessages::readItem(HostReader& r) {
  auto item = std::make_shared<HostItem>();
  item->template_ = HostItemTemplates::get(r.readShort());
  item->quantity = r.readInt();
  item->info = r.readUTF();
  item->content = r.readUTF();
  int p = r.readUnsignedByte();
  // Three options, for example, need at least 3 * 5 = 15 bytes still unread.
  r.requireRecords(static_cast<size_t>(p), kMinItemOption, "item options");
  for (int i = 0; i < p; ++i) {
    int id = r.readUnsignedByte();
    int param = r.readInt();
    item->options.push_back(HostItemOption::make(id, param));
  }
  return item;
}

void HostGameMessages::onLoginFailed(HostMessage& msg) {
  loginError = msg.reader().readUTF();
  HostLog::warn("login refused: " + loginError);
  if (onLoginRefused) onLoginRefused(loginError);
}

void HostGameMessages::onPlayerInfo(HostMessage& msg) {
  HostReader& r = msg.reader();
  // The record is read into a new character that replaces the current one only when it is
  // complete, so a message cut short leaves the old character in place.
  auto me = std::make_unique<HostCharacter>();
  me->charId = r.readInt();
  me->name = r.readUTF();
  me->race = r.readByte();
  me->level = r.readShort();
  me->mainTask = HostTask{r.readShort()};
  me->hp = r.readInt();
  me->hpMax = r.readInt();
  me->mp = r.readInt();
  me->mpMax = r.readInt();
  me->gem = r.readLong();
  me->gemLocked = r.readLong();
  me->coin = r.readLong();
  readBag(r, *me);
  // Keep the place of a character that is already on a map.
  if (HostCharacter* old = HostCharacter::me()) {
    // Only the place and direction carry over; everything else comes from the message or starts at
    // its default. The copy has to come before setMe, which replaces the character that old points
    // to.
    me->x = old->x, me->y = old->y, me->direction = old->direction;
  }
  HostCharacter::setMe(std::move(me));
  HostDuel::reset();  // a new login is in no duel
  loggedIn = true;
  // loggedIn is already true at a second login, so the counter is what shows that a new one has
  // happened.
  ++logins;
  // A new session: a captcha of the last one is over; the server asks again for one still open.
  HostGameScreen::captchaMob = false;
}

void HostGameMessages::onMoney(HostMessage& msg) {
  HostCharacter* me = HostCharacter::me();
  HostReader& r = msg.reader();
  // The declarators are evaluated from left to right, which keeps the three reads in wire order.
  // Reading them as arguments of one call would not guarantee that.
  int64_t gem = r.readLong(), locked = r.readLong(), coin = r.readLong();
  if (!me) return;
  me->gem = gem, me->gemLocked = locked, me->coin = coin;
}

void HostGameMessages::onCharStats(HostMessage& msg) {
  HostReader& r = msg.reader();
  int hp = r.readInt(), hpMax = r.readInt(), mp = r.readInt(), mpMax = r.readInt();
  HostCharacter* me = HostCharacter::me();
  if (!me) return;
  me->hp = hp, me->hpMax = hpMax, me->mp = mp, me->mpMax = mpMax;
  // HP above 0 revives only a dead character; any other state is left as it is. HP 0 sets
  // STATE_DEAD, and a later message with HP 50 puts the state back to 0.
  if (hp > 0 && me->state == HostCharacter::STATE_DEAD) me->state = 0;
  if (hp <= 0) me->state = HostCharacter::STATE_DEAD;
}

void HostGameMessages::onBag(HostMessage& msg) {
  HostCharacter* me = HostCharacter::me();
  // Without a character there is nowhere to put the bag, and the message is dropped unread.
  // Otherwise it replaces the whole bag rather than single slots.
  if (!me) return;
  readBag(msg.reader(), *me);
}

void HostGameMessages::onMapInfo(HostMessage& msg) {
  HostReader& r = msg.reader();
  // Everything is read before anything is applied: a message cut short leaves the map that was shown.
  int mapId = r.readShort();
  int zoneId = r.readByte();
  std::string mapName = r.readUTF();
  int backgroundId = r.readShort();
  int tw = r.readShort(), th = r.readShort();
  // Each tile takes one byte, so 100 x 40 tiles need 4000 bytes still unread. The negative tests
  // come first because a negative number cast to size_t turns into a huge one. Checking before the
  // vector is made keeps a wrong size from causing a large allocation.
  if (tw < 0 || th < 0 || static_cast<size_t>(tw) * static_cast<size_t>(th) > r.available())
    throw HostReadError("map tiles larger than the message");
  std::vector<uint8_t> tiles(static_cast<size_t>(tw) * static_cast<size_t>(th));
  for (auto& t : tiles) t = static_cast<uint8_t>(r.readUnsignedByte());
  int x = r.readShort(), y = r.readShort();

  std::vector<HostWaypoint> exits;
  int exitCount = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(exitCount), kMinWaypoint, "map exits");
  for (int n = exitCount; n > 0; --n) {
    HostWaypoint w;
    w.minX = r.readShort(), w.minY = r.readShort(), w.maxX = r.readShort(), w.maxY = r.readShort();
    w.isEnter = r.readBoolean();
    w.isOffline = r.readBoolean();
    w.destMapId = r.readShort();
    int lines = r.readUnsignedByte();
    // Each exit carries its own line count, so it gets its own check, at 2 bytes for an empty
    // text.
    r.requireRecords(static_cast<size_t>(lines), kMinText, "exit popup lines");
    for (; lines > 0; --lines) w.popup.says.push_back(r.readUTF());
    exits.push_back(std::move(w));
  }

  std::vector<HostNpc> npcs;
  int npcCount = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(npcCount), kMinNpc, "map npcs");
  for (int n = npcCount; n > 0; --n) {
    HostNpc npc;
    npc.templateId = r.readShort(), npc.x = r.readShort(), npc.y = r.readShort();
    npc.name = r.readUTF();
    npcs.push_back(std::move(npc));
  }

  std::vector<HostMonster> mobs;
  int mobCount = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(mobCount), kMinMonster, "map monsters");
  for (int n = mobCount; n > 0; --n) mobs.push_back(readMonster(r));

  std::vector<HostItemMap> items;
  int itemCount = r.readUnsignedByte();
  r.requireRecords(static_cast<size_t>(itemCount), kMinMapItem, "map ground items");
  for (int n = itemCount; n > 0; --n) items.push_back(readGroundItem(r));

  // Reading is over, and from here on the shared state changes. Any new field of the message has
  // to be read above this point to keep the change all or nothing.
  HostCharacter::isLoadingMap = true;
  HostTileMap::mapID = mapId;
  HostTileMap::zoneID = zoneId;
  HostTileMap::mapName = std::move(mapName);
  HostTileMap::backgroundId = backgroundId;
  // The size is set before the tiles are stored. They arrive row by row: on a map 100 tiles wide,
  // tile 5 of row 2 is at 2 * 100 + 5 = 205.
  HostTileMap::setSize(tw, th);
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) HostTileMap::setTile(tx, ty, tiles[static_cast<size_t>(ty * tw + tx)]);
  // The position is set before the map is loaded below, so a camera centred on the character lands
  // at the new place. The NPC focus belongs to the old map and goes before its list is replaced.
  if (HostCharacter* me = HostCharacter::me()) me->x = x, me->y = y, me->npcFocus = nullptr;
  HostTileMap::waypoints = std::move(exits);
  HostGameScreen::npcs = std::move(npcs);
  HostGameScreen::monsters = std::move(mobs);
  HostGameScreen::itemsOnMap = std::move(items);
  HostGameScreen::charsInMap.clear();  // the server tells who is on the new map right after
  // The stamps go up with every replaced list, so code that remembers an earlier value can tell
  // that its view of the list is old.
  ++HostGameScreen::monstersStamp, ++HostGameScreen::itemsStamp, ++HostGameScreen::charsStamp;

  HostDispatcher::loadCurrentMap(0);
  HostCharacter::isLoadingMap = false;
  HostRequests::instance().finishLoadMap();
  HostCanvas::endPleaseWait();  // the login's or the map change's
  // Runs last, when the map is complete, isLoadingMap is false and the waiting notice has been
  // ended.
  if (onMapEntered) onMapEntered();
}

void HostGameMessages::onInfo(HostMessage& msg) {
  std::string text = msg.reader().readUTF();
  // The journey gets the text first, because the next call moves it away and leaves the string in
  // an unspecified state.
  HostMapTravel::onServerInfo(text);  // a refusal of the journey's step
  HostInfo::addTopInfo(std::move(text));
}

void HostGameMessages::onPosition(HostMessage& msg) {
  HostReader& r = msg.reader();
  int x = r.readShort(), y = r.readShort();
  // Sets the place at once, with no walk in between, and does not move the camera itself.
  if (HostCharacter* me = HostCharacter::me()) me->x = x, me->y = y;
}

void HostGameMessages::onMapItemRemoved(HostMessage& msg) {
  int id = msg.reader().readShort();
  auto& items = HostGameScreen::itemsOnMap;
  // Removes each entry with this id; an unknown id removes nothing. The stamp below goes up in
  // either case.
  std::erase_if(items, [id](const HostItemMap& it) { return it.itemMapID == id; });
  ++HostGameScreen::itemsStamp;
}

void HostGameMessages::onVipChat(HostMessage& msg) {
  // The line is cleaned to valid UTF-8 before the toolkit sees it. It is not added to the info
  // lines here.
  std::string line = HostText::sanitizeUtf8(msg.reader().readUTF());
  HostModTools::onVipChat(line);
}

void HostGameMessages::onMagicTree(HostMessage& msg) {
  HostReader& r = msg.reader();
  // Both values are read before either is stored, so a cut message leaves the old pair together.
  bool updating = r.readBoolean();
  int beans = r.readUnsignedByte();
  HostGameScreen::magicTree.isUpdating = updating;
  HostGameScreen::magicTree.beans = beans;
}

void HostGameMessages::onCaptcha(HostMessage& msg) {
  HostReader& r = msg.reader();
  int step = r.readByte();
  switch (step) {
    case 0: {
      std::string path = r.readUTF();
      // A picture the client does not have is not drawn; the creature and the keys still show.
      HostGameScreen::captchaImage = HostCanvas::loadImage(path);
      // Starts with blanks in every place. HostGameScreen::typeCaptchaKey fills the first blank,
      // and captchaTyped is true once none is left. A new picture during an open captcha therefore
      // also discards what was typed.
      HostGameScreen::captchaInput.assign(HostGameScreen::kCaptchaLength, HostGameScreen::kCaptchaBlank);
      HostGameScreen::captchaMob = true;
      break;
    }
    case 1:
      // Counts only while a captcha is open; a late message after its end does nothing.
      if (HostGameScreen::captchaMob && HostHooks::table().captchaAttack) HostHooks::table().captchaAttack();
      break;
    case 2:
      if (!HostGameScreen::captchaMob) break;
      // With the hook set, clearing captchaMob is left to the client, which may still have steps
      // to show. Without it the flag is cleared here, or the captcha would stay up until the next
      // player record.
      if (HostHooks::table().captchaSolved)
        HostHooks::table().captchaSolved();
      else
        HostGameScreen::captchaMob = false;
      break;
    default:
      throw HostReadError("captcha: unknown step " + std::to_string(step));
  }
}

void HostGameMessages::onDevControlReply(HostMessage& msg) {
  HostReader& r = msg.reader();
  // Each reply overwrites the last, so the flag and the text describe the newest answer only.
  lastControlOk = r.readBoolean();
  lastControlReply = HostText::sanitizeUtf8(r.readUTF());
  if (lastControlOk)
    HostLog::info("server control: " + lastControlReply);
  else
    HostLog::warn("server control refused: " + lastControlReply);
}

void HostGameMessages::sendReturnHome() {
  // The command alone is the request; it has no body.
  HostRequests::instance().send(std::make_unique<HostMessage>(HostCmd::RETURN_HOME));
}

void HostGameMessages::sendDevControl(const std::string& words) {
  auto m = std::make_unique<HostMessage>(HostCmd::DEV_CONTROL);
  // The words travel as one text and are not interpreted here. The answer arrives separately in
  // onDevControlReply.
  m->writer().writeUTF(words);
  HostRequests::instance().send(std::move(m));
}

HostMonster HostGameMessages::readMonster(HostReader& r) {
  HostMonster m;
  // The comma operator fixes the order of the reads from left to right. A field added here also
  // changes kMinMonster and the messages that carry this record.
  m.mobId = r.readInt(), m.templateId = r.readShort(), m.x = r.readShort(), m.y = r.readShort();
  m.hp = r.readInt(), m.hpMax = r.readInt();
  m.isSuper = r.readBoolean();
  return m;
}

HostItemMap HostGameMessages::readGroundItem(HostReader& r) {
  HostItemMap it;
  // Four shorts and one int make 12 bytes, the value of kMinMapItem. itemMapID is the id that
  // onMapItemRemoved later looks for.
  it.itemMapID = r.readShort(), it.templateId = r.readShort(), it.x = r.readShort(), it.y = r.readShort();
  it.ownerId = r.readInt();
  return it;
}
