// The dev server's game state and request handling.
//
// [SECTION] Set-up and login
// [SECTION] Requests: movement, maps and zones
// [SECTION] Requests: items
// [SECTION] Fights
// [SECTION] Requests: trips
// [SECTION] Requests: welfare
// [SECTION] Requests: magic tree, death, capsules
// [SECTION] Dev control, bosses and the clan
// [SECTION] Saving
#include "server/ServerWorld.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "host/util/HostLog.h"
#include "server/CombatMessages.h"
#include "server/ServerSave.h"
#include "server/ServerTexts.h"

namespace {

// Wall-clock time rather than a steady clock, because countLoginDay derives calendar days from the
// same source. It can therefore jump when the system time is changed.
int64_t systemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// All four edges belong to the exit: with minX 0 and maxX 48, x = 48 is still inside and x = 49 is
// not.
bool inside(const ServerExit& e, int x, int y) { return x >= e.minX && x <= e.maxX && y >= e.minY && y <= e.maxY; }

// Only items without options, info or content may share a slot. fits and addToBag both ask this,
// so the forecast and the real placement agree.
bool plain(const ServerItem& it) { return it.options.empty() && it.info.empty() && it.content.empty(); }

// A point of the map inside a tile that blocks the body (ground, walls), as the client walks.
bool blockingAt(const ServerMap& m, int x, int y) {
  // Points off the map count as free, so this test alone does not keep anyone inside; move checks
  // the map's range itself.
  if (x < 0 || y < 0 || x >= m.pixelWidth() || y >= m.pixelHeight()) return false;
  // Tiles are 24 px square and stored row by row. On a map 20 tiles wide, the point (50, 100) is
  // in row 4, column 2, which is index 4 * 20 + 2 = 82.
  return m.tileFlags[static_cast<size_t>(y / 24 * m.tilesWide + x / 24)] != 0;
}

// Whether a straight step from the feet at (x0, y0) to (x1, y1) keeps the body out of blocking tiles.
// The point just above the feet is checked: standing feet rest on the top edge of a ground tile. A
// start already inside one (content placing a character there) only has its end checked.
// The top of the first blocking tile at or below the feet at (x, y); the map's bottom when none.
int groundBelow(const ServerMap& m, int x, int y) {
  // Starts with the row the feet are in and goes down. Feet at y = 100 begin at row 4; if the
  // first blocking tile in that column is in row 6, the result is 144. Feet resting on a tile's
  // top edge get their own y back.
  for (int ty = std::max(0, y / 24); ty < m.tilesHigh; ++ty)
    if (blockingAt(m, x, ty * 24)) return ty * 24;
  // Also the result for an x outside the map, because blockingAt finds nothing there. move relies
  // on this, as it calls here before its range check.
  return m.pixelHeight() - 1;
}

bool clearPath(const ServerMap& m, int x0, int y0, int x1, int y1) {
  // The end point is tested first, since a blocked end refuses the step whatever the start was.
  // The loop below can then leave the last point out.
  if (blockingAt(m, x1, y1 - 1)) return false;
  if (blockingAt(m, x0, y0 - 1)) return true;
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 4 + 1;  // every 4 px, under a tile
  // Tests the points between start and end. From (100, 240) to (150, 240) there are 50 / 4 + 1 =
  // 13 steps, so 12 points are tested, the first at x = 100 + 50 / 13 = 103.
  for (int i = 1; i < steps; ++i) {
    // The product is taken in 64 bits, so a long distance times the step number cannot overflow an
    // int.
    const int x = x0 + static_cast<int>(int64_t{x1 - x0} * i / steps);
    const int y = y0 + static_cast<int>(int64_t{y1 - y0} * i / steps);
    if (blockingAt(m, x, y - 1)) return false;
  }
  return true;
}

}  // namespace

// [SECTION] Set-up and login

ServerWorld::ServerWorld(ServerContent content, Clock clock) : content_(std::move(content)), clock_(std::move(clock)) {
  // An empty clock means real time; a caller can pass its own to control every timed rule of the
  // world.
  if (!clock_) clock_ = systemNowMs;
  // byId_ points into content_.accounts, so that vector must not grow, shrink or be replaced after
  // this, or the pointers dangle. loadState assigns to the characters in place for this reason.
  for (auto& a : content_.accounts) byId_[a.character.charId] = &a.character;
  botsStartMs_ = clock_();
  for (const ServerBot& b : content_.bots) {
    // Each bot gets its place for the start time and talks first after one full interval: with
    // chatSeconds 30 that is 30,000 ms after the start.
    BotState& st = bots_[b.charId];
    st.at = botPlace(b, botsStartMs_);
    st.nextChatMs = botsStartMs_ + int64_t{b.chatSeconds} * 1000;
  }
}

// Replaces the hash only of accounts marked passwordFromSetting; the others keep the one from the
// content. The same hash becomes the decoy.
void ServerWorld::setSettingPasswordHash(const std::string& hash) {
  std::lock_guard lock(mutex_);
  for (auto& a : content_.accounts)
    if (a.passwordFromSetting) a.passwordHash = hash;
  decoyHash_ = hash;
}

std::string ServerWorld::decoyHash() const {
  // The lock covers the copying of the string, so the caller gets a whole value even while
  // setSettingPasswordHash runs on another thread.
  std::lock_guard lock(mutex_);
  return decoyHash_;
}

// Gives a copy of the account's hash, or nullopt when no account has that name. The comparison
// with a typed password is left to the caller.
std::optional<std::string> ServerWorld::passwordHashOf(const std::string& account) const {
  std::lock_guard lock(mutex_);
  for (const auto& a : content_.accounts)
    if (a.name == account) return a.passwordHash;
  return std::nullopt;
}

// Puts the account's character online and collects the first messages for its client. No password
// is checked here, so the caller must have done that. An unknown account gives nullopt and changes
// nothing.
std::optional<ServerWorld::Entry> ServerWorld::enter(const std::string& account) {
  std::lock_guard lock(mutex_);
  for (auto& a : content_.accounts) {
    if (a.name != account) continue;
    ServerCharacter& c = a.character;
    Entry e;
    e.charId = c.charId;
    // insert reports false when the id was already in the set, which is how a login on top of a
    // running session is noticed.
    e.wasOnline = !online_.insert(c.charId).second;
    // A new ticket replaces the stored one, so from here on requests with the former ticket are
    // refused by handle and control.
    e.ticket = tickets_[c.charId] = nextTicket_++;
    trips_.erase(c.charId);
    {
      // The new client knows nothing of a trade the character had open: it ends, the partner is told.
      ServerReply ended;
      endTradeOf(c.charId, ServerTexts::TRADE_LEFT, ended);
      // Only the part for others is taken over. The part for the character itself speaks of a
      // trade the new client has never seen, so it is dropped.
      e.reply.others = std::move(ended.others);
    }
    countLoginDay(c);
    if (c.treeGrownAtMs == 0) c.treeGrownAtMs = clock_();  // a new tree grows from its first day
    // A saved place that the content no longer has falls back to the first map's spawn.
    auto m = content_.maps.find(c.map);
    // The end test comes first, because the later ones read m->second. Once this is done c.map is
    // known to the content, which the maps.at(c.map) calls in the request methods depend on.
    if (m == content_.maps.end() || c.zone < 0 || c.zone >= m->second.zones || c.x < 0 || c.y < 0 ||
        c.x >= m->second.pixelWidth() || c.y >= m->second.pixelHeight()) {
      // Needs at least one map in the content; begin() of an empty map container must not be
      // dereferenced.
      const ServerMap& first = content_.maps.begin()->second;
      c.map = first.id, c.zone = 0, c.x = first.spawnX, c.y = first.spawnY;
    }
    e.reply.self.push_back(ServerMessages::playerInfo(c));
    e.reply.self.push_back(mapInfoFor(c));
    // A negative treeBeanItem means the content has no magic tree, so its state is not sent.
    if (content_.treeBeanItem >= 0) e.reply.self.push_back(treeStateFor(c));
    e.reply.self.push_back(clanInfoFor(c));
    if (inTutorial(c)) e.reply.self.push_back(tutorialFor(c));
    if (c.clanRole >= 0 && !clan_.empty()) e.reply.self.push_back(ServerMessages::clanHistory(clan_));
    combat_.entryMessages(c, e.reply.self);
    // A captcha left open by the last session is asked again.
    if (auto captcha = openCaptchaFor(c.charId)) e.reply.self.push_back(std::move(*captcha));
    announceArrival(c, e.reply);
    dirty_ = true;
    HostLog::info("character " + std::to_string(c.charId) + " (" + a.name + ") entered map " + std::to_string(c.map));
    return e;
  }
  return std::nullopt;
}

// Takes the character offline, ends what was tied to its presence and tells those around it. It
// gets no ticket and so cannot tell an old session from the present one; a session that may have
// been replaced has to ask superseded first.
ServerReply ServerWorld::leave(int charId) {
  std::lock_guard lock(mutex_);
  ServerReply rep;
  endTradeOf(charId, ServerTexts::TRADE_LEFT, rep);
  // erase returns 0 when the character was not online, so a second call does not announce the
  // departure again or settle a duel twice.
  if (online_.erase(charId) != 0) {
    auto it = byId_.find(charId);
    if (it != byId_.end())
      for (int other : othersIn(it->second->map, it->second->zone, charId))
        rep.others.emplace_back(other, PresenceMessages::leave(charId));
    checkDuel(charId, rep, 0);  // gone: the opponent wins
  }
  trips_.erase(charId);
  capsuleLists_.erase(charId);
  // The keys are pairs of character and request code, so one character may have several entries
  // and they are removed by the first half of the key.
  std::erase_if(ignored_, [charId](const auto& e) { return e.first.first == charId; });
  // The departure is marked for saving even if the character was already offline.
  dirty_ = true;
  return rep;
}

bool ServerWorld::isOnline(int charId) const {
  std::lock_guard lock(mutex_);
  return online_.count(charId) != 0;
}

// Returns a copy made under the lock, which the caller can read without holding it. Later changes
// in the world do not show in that copy.
std::optional<ServerCharacter> ServerWorld::character(int charId) const {
  std::lock_guard lock(mutex_);
  auto it = byId_.find(charId);
  if (it == byId_.end()) return std::nullopt;
  return *it->second;
}

void ServerWorld::countLoginDay(ServerCharacter& c) {
  // Days since the epoch in UTC: 172,799,999 ms is still day 1 and 172,800,000 ms is day 2.
  // Several logins with the same day number count once.
  const int64_t day = clock_() / 86'400'000;
  if (day != c.lastLoginDay) {
    c.lastLoginDay = day;
    ++c.loginDays;
  }
}

// The common form of a refusal: a warning in the log with the character and the request, and the
// text to that client alone. It changes nothing in the world.
ServerReply serverRefusal(const ServerCharacter& c, const std::string& what, const char* text) {
  HostLog::warn("character " + std::to_string(c.charId) + ": " + what + " refused: " + text);
  ServerReply r;
  r.self.push_back(ServerMessages::info(text));
  return r;
}

ServerReply ServerWorld::refuse(const ServerCharacter& c, const std::string& what, const char* text) {
  return serverRefusal(c, what, text);
}

// For callers that already hold mutex_. A character without any recorded ticket counts as
// superseded, so a ticket is good only while it equals the latest one.
bool ServerWorld::supersededLocked(int charId, uint64_t ticket) const {
  const auto latest = tickets_.find(charId);
  return latest == tickets_.end() || latest->second != ticket;
}

// The form for callers that do not hold mutex_. The answer can be out of date as soon as it
// returns, which is why control asks again under its lock.
bool ServerWorld::superseded(int charId, uint64_t ticket) const {
  std::lock_guard lock(mutex_);
  return supersededLocked(charId, ticket);
}

// Entry point for a client's request. It checks the login, lets request do the work under the
// lock, then compares the character's place before and after, so that the single handlers need not
// deal with trades, duels and neighbours when someone moves away.
ServerReply ServerWorld::handle(int charId, int8_t cmd, HostReader& r, uint64_t ticket) {
  std::lock_guard lock(mutex_);
  auto it = byId_.find(charId);
  // Ticket 0 means the caller has none, and then only the online check applies.
  const bool earlier = ticket != 0 && supersededLocked(charId, ticket);
  if (it == byId_.end() || !online_.count(charId) || earlier) {
    if (earlier)
      HostLog::warn("character " + std::to_string(charId) + ": request " + std::to_string(cmd) +
                    " of an earlier login refused");
    ServerReply rep;
    rep.self.push_back(ServerMessages::info(ServerTexts::NOT_LOGGED_IN));
    return rep;
  }
  if (auto ig = ignored_.find({charId, cmd}); ig != ignored_.end()) {
    // A count of 2 drops this request and the next one with the same code; the entry goes at 0 and
    // the third is handled again.
    if (--ig->second <= 0) ignored_.erase(ig);
    HostLog::info("character " + std::to_string(charId) + ": request " + std::to_string(cmd) +
                  " dropped unanswered, as the dev control asked");
    return {};
  }
  ServerCharacter& c = *it->second;
  // A copy taken before the request, because the handler changes c itself and the old place would
  // be lost.
  const Place before = placeOf(c);
  ServerReply rep = request(c, cmd, r);
  // A trade is between two players who meet: going elsewhere ends it.
  if (!before.sameMap(placeOf(c))) endTradeOf(c.charId, ServerTexts::TRADE_LEFT, rep);
  // Runs after the trade has been settled, with the old place still at hand, and adds to the same
  // reply.
  announce(c, before, rep);
  // Leaving the map (by an exit, a trip, a zone change, home) gives up a duel.
  if (!placeOf(c).sameMap(before)) checkDuel(c.charId, rep, c.charId);
  return rep;
}

// Picks the handler by request code. The caller holds mutex_ and has made sure the character is
// online. Both general blocks, death and captcha, come before the switch, so a handler behind them
// need not repeat them.
ServerReply ServerWorld::request(ServerCharacter& c, int8_t cmd, HostReader& r) {
  // A dead character can only ask to be sent home, and read the boards.
  static constexpr int8_t kNeedAlive[] = {HostCmd::CHAR_MOVE,   HostCmd::CHANGE_MAP, HostCmd::MAP_OFFLINE,
                                          HostCmd::CHANGE_ZONE, HostCmd::ITEM_USE,   HostCmd::PICK_ITEM,
                                          HostCmd::TRANSPORT,   HostCmd::MAP_SELECT, HostCmd::MAGIC_TREE,
                                          HostCmd::ATTACK,      HostCmd::INVITE_SEND};
  // Having 0 hp is what being dead means here. Codes missing from the list stay open to the dead,
  // RETURN_HOME among them, as it is the way back to life.
  if (c.hp <= 0 && std::find(std::begin(kNeedAlive), std::end(kNeedAlive), cmd) != std::end(kNeedAlive))
    return refuse(c, "request " + std::to_string(cmd) + " while dead", ServerTexts::DEAD);
  // A captcha asks whether a person plays: until it is answered, nothing that hunts goes through, so
  // a bot cannot hunt on past it.
  static constexpr int8_t kHeldByCaptcha[] = {HostCmd::ATTACK, HostCmd::PICK_ITEM};
  if (captchas_.contains(c.charId) &&
      std::find(std::begin(kHeldByCaptcha), std::end(kHeldByCaptcha), cmd) != std::end(kHeldByCaptcha))
    return refuse(c, "request " + std::to_string(cmd) + " while a captcha is open", ServerTexts::CAPTCHA_FIRST);
  switch (cmd) {
    case HostCmd::MAGIC_TREE:
      return magicTree(c, r);
    case HostCmd::RETURN_HOME:
      return returnHome(c);
    case HostCmd::MAP_SELECT:
      return mapSelect(c, r);
    case HostCmd::CHAR_MOVE:
      return move(c, r);
    case HostCmd::CHANGE_MAP:
      return changeMap(c, false);
    case HostCmd::MAP_OFFLINE:
      return changeMap(c, true);
    case HostCmd::CHANGE_ZONE:
      return changeZone(c, r);
    case HostCmd::ITEM_USE:
      return useItem(c, r);
    case HostCmd::PICK_ITEM:
      return pickItem(c, r);
    case HostCmd::ATTACK: {
      // kind is a copy of the reader, so looking ahead at the second byte leaves r at the start
      // for whichever attack method reads the request.
      HostReader kind = r;  // a player is the target of a duel, the world's; a monster the fights'
      kind.readByte();
      if (kind.readByte() == 1) return duelAttack(c, r);
      // An attack may or may not kill, and its reply does not say so. Comparing the kill count
      // before and after shows it, and only a kill can lead to a captcha.
      const uint64_t killsBefore = combat_.kills(c.charId);
      ServerReply rep = combat_.attack(c, r, clock_(), othersIn(c.map, c.zone, c.charId));
      // Set after every monster attack, whether it hit or was refused.
      dirty_ = true;
      if (combat_.kills(c.charId) > killsBefore) captchaAfterKill(c, rep);
      return rep;
    }
    case HostCmd::TRANSPORT:
      return transportNow(c);
    case HostCmd::WELFARE: {
      ServerReply rep;
      rep.self.push_back(ServerMessages::welfare(content_, c));
      return rep;
    }
    case HostCmd::NEWS: {
      ServerReply rep;
      rep.self.push_back(ServerMessages::news(content_));
      return rep;
    }
    case HostCmd::CLAIM:
      return claim(c, r);
    case HostCmd::CLAN_REQUEST:
      return clanRequest(c, r);
    case HostCmd::INVITATION_ACCEPT:
      return acceptInvitation(c, r);
    case HostCmd::INVITE_SEND:
      return inviteSend(c, r);
    case HostCmd::TRADE_OFFER:
      return tradeOffer(c, r);
    case HostCmd::TRADE_CONFIRM:
      return tradeConfirm(c, r);
    case HostCmd::TRADE_CANCEL:
      return tradeCancel(c, r);
    case HostCmd::PLAYER_CHAT:
      return say(c, r);
    case HostCmd::CAPTCHA_ANSWER:
      return answerCaptcha(c, r);
    case HostCmd::FINISH_LOAD_MAP:
      return {};  // the client's map is built; nothing to answer
    case HostCmd::LOGIN:
      // Only an online character gets as far as this switch, so a login request here is a repeated
      // one.
      return refuse(c, "second login", ServerTexts::ALREADY_LOGGED_IN);
    default:
      return refuse(c, "request " + std::to_string(cmd), ServerTexts::NOT_SUPPORTED);
  }
}

// [SECTION] Requests: movement, maps and zones

ServerOut ServerWorld::mapInfoFor(const ServerCharacter& c) {
  const ServerMap& m = content_.maps.at(c.map);
  std::vector<ServerMapItemView> items;
  for (const auto& g : m.items)
    if (groundItemPresent(m.id, c.zone, g)) items.push_back({g.itemMapId, g.item.templateId, g.x, g.y, -1});
  combat_.dropsIn(m.id, c.zone, clock_(), items);
  std::vector<ServerMonsterView> monsters;
  combat_.monstersIn(m.id, c.zone, monsters);
  return ServerMessages::mapInfo(m, c.zone, c.x, c.y, items, content_, &monsters);
}

bool ServerWorld::groundItemPresent(int map, int zone, const ServerGroundItem& g) const {
  // Keyed by map, zone and item, so taking an item in one zone leaves it lying in the others. An
  // item taken at 10,000 ms with 30 respawn seconds is back from 40,000 ms on. No timer is needed:
  // the entry stays and the next pick-up overwrites it.
  auto it = takenAtMs_.find({map, zone, g.itemMapId});
  return it == takenAtMs_.end() || clock_() - it->second >= int64_t{g.respawnSeconds} * 1000;
}

ServerReply ServerWorld::move(ServerCharacter& c, HostReader& r) {
  // The two reads are separate initialisers and so run in order, x first, as the message holds
  // them.
  int x = r.readShort(), y = r.readShort();
  const ServerMap& m = content_.maps.at(c.map);
  // Feet only rise by jumping, so never higher above the ground than a jump lifts them; a fall, from
  // wherever the server put the character, is always taken.
  const bool tooHigh = y < c.y && groundBelow(m, x, y) - y > kMaxRisePx;
  // clearPath comes last, so it only sees end points inside the map. The tests work on the
  // character's stored place, which stays as it was when the step is refused.
  if (x < 0 || y < 0 || x >= m.pixelWidth() || y >= m.pixelHeight() || tooHigh || !clearPath(m, c.x, c.y, x, y)) {
    ServerReply rep =
        refuse(c, "move to (" + std::to_string(x) + ", " + std::to_string(y) + ")", ServerTexts::BAD_POSITION);
    // The client has already drawn itself at the new spot; the stored position puts it back in
    // step with the server.
    rep.self.push_back(ServerMessages::position(c.x, c.y));
    return rep;
  }
  c.x = x, c.y = y;
  dirty_ = true;
  ServerReply rep;
  tutorialDeed(c, TutorialDeed::Moved, rep);
  return rep;
}

// Finds where someone coming from fromMap appears on toMap: beside the first exit that leads back
// there, or at the spawn point if there is none.
std::pair<int, int> ServerWorld::arrivalOn(int toMap, int fromMap) const {
  const ServerMap& to = content_.maps.at(toMap);
  for (const auto& e : to.exits) {
    if (e.toMap != fromMap) continue;
    // Step off the exit towards the map's middle, so the arrival does not stand in it.
    int x = (e.minX + e.maxX) / 2 < to.pixelWidth() / 2 ? e.maxX + 24 : e.minX - 24;
    // An exit from 0 to 48 on a map 1200 wide has its middle left of 600, so the arrival is at 48
    // + 24 = 72. One from 1150 to 1199 gives 1150 - 24 = 1126. The clamp keeps narrow maps in
    // range, and maxY is the exit's lower edge because y grows downwards.
    return {std::clamp(x, 0, to.pixelWidth() - 1), e.maxY};
  }
  return {to.spawnX, to.spawnY};
}

// Only moves the stored place, with zone 0 on the new map. Callers send mapInfoFor afterwards, or
// the client would go on showing the old map.
void ServerWorld::arrive(ServerCharacter& c, int toMap, int x, int y) {
  c.map = toMap;
  c.zone = 0;
  c.x = x, c.y = y;
  dirty_ = true;
}

// Takes the exit the character stands in. An exit without a travel time moves it at once; one with
// a travel time only starts a trip, and transportNow makes the move later.
ServerReply ServerWorld::changeMap(ServerCharacter& c, bool offline) {
  if (auto held = refusedExits_.find(c.charId); held != refusedExits_.end()) {
    // The dev control's "exits refuse": answered as if the character stood elsewhere.
    if (--held->second <= 0) refusedExits_.erase(held);
    return refuse(c, "map change (held by the dev control)", ServerTexts::NOT_AT_EXIT);
  }
  const ServerMap& m = content_.maps.at(c.map);
  const ServerExit* exit = nullptr;
  // The first exit that holds the position and matches the request's kind wins, so an offline exit
  // cannot be used through CHANGE_MAP, nor an online one through MAP_OFFLINE.
  for (const auto& e : m.exits)
    if (e.isOffline == offline && inside(e, c.x, c.y)) {
      exit = &e;
      break;
    }
  if (!exit)
    return refuse(c, "map change from (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")",
                  ServerTexts::NOT_AT_EXIT);
  if (c.level < exit->minLevel)
    return refuse(c, "map change to " + std::to_string(exit->toMap), ServerTexts::CANNOT_ENTER);
  // Worked out before arrive changes c.map, since the map being left decides where the character
  // comes out.
  auto [x, y] = arrivalOn(exit->toMap, c.map);
  ServerReply rep;
  // A negative time means no trip; 0 still starts one, which is due at once.
  if (exit->transportSeconds >= 0) {
    // The character stays on the old map while the trip runs, with the arrival point stored here.
    // A trip already in progress is replaced.
    trips_[c.charId] = {exit->toMap, x, y, clock_(), exit->transportSeconds, exit->transportType};
    rep.self.push_back(ServerMessages::transportStart(exit->transportSeconds, exit->transportType));
    return rep;
  }
  arrive(c, exit->toMap, x, y);
  rep.self.push_back(mapInfoFor(c));
  return rep;
}

int ServerWorld::charactersIn(int map, int zone, int except) const {
  return static_cast<int>(othersIn(map, zone, except).size());
}

// Walks through all online characters and compares their places. The ids in online_ come from
// enter, which takes them from the accounts, so byId_.at finds each of them.
std::vector<int> ServerWorld::othersIn(int map, int zone, int except) const {
  std::vector<int> ids;
  for (int id : online_) {
    if (id == except) continue;
    const ServerCharacter* o = byId_.at(id);
    if (o->map == map && o->zone == zone) ids.push_back(id);
  }
  return ids;
}

ServerReply ServerWorld::changeZone(ServerCharacter& c, HostReader& r) {
  int zone = r.readByte();
  const ServerMap& m = content_.maps.at(c.map);
  if (zone < 0 || zone >= m.zones) return refuse(c, "zone " + std::to_string(zone), ServerTexts::NO_SUCH_ZONE);
  // With a capacity of 10, nine others leave room and ten do not. Asking for the present zone
  // skips this test and simply gets the map sent again.
  if (zone != c.zone && charactersIn(c.map, zone, c.charId) >= m.zoneCapacity)
    return refuse(c, "zone " + std::to_string(zone), ServerTexts::ZONE_FULL);
  c.zone = zone;
  dirty_ = true;
  ServerReply rep;
  // The coordinates are kept, since only the zone changes and the map is the same.
  rep.self.push_back(mapInfoFor(c));
  return rep;
}

// [SECTION] Requests: items

bool ServerWorld::fits(const ServerCharacter& c, const std::vector<ServerItem>& items) const {
  int freeSlots = static_cast<int>(std::count(c.bag.begin(), c.bag.end(), std::nullopt));
  std::vector<int> newStacks;  // plain templates that will take a slot of their own
  for (const auto& it : items) {
    if (plain(it)) {
      // Written as a subtraction from INT32_MAX because adding the two quantities first could
      // overflow. A stack too full for the quantity does not count as a place.
      bool stacks = std::any_of(c.bag.begin(), c.bag.end(), [&](const auto& s) {
        return s && s->templateId == it.templateId && plain(*s) && s->quantity <= INT32_MAX - it.quantity;
      });
      // With one free slot and two plain items of the same new template, the first takes the slot
      // and the second joins it, so both fit.
      if (stacks || std::find(newStacks.begin(), newStacks.end(), it.templateId) != newStacks.end()) continue;
      newStacks.push_back(it.templateId);
    }
    // An item that cannot stack uses a slot of its own even if an equal one is already in the bag.
    if (--freeSlots < 0) return false;
  }
  return true;
}

// Tops up an existing stack first and otherwise fills the first empty slot. It reports nothing,
// and with no room the bag stays unchanged, so callers must have asked fits.
void ServerWorld::addToBag(ServerCharacter& c, const ServerItem& item) {
  if (plain(item)) {
    for (auto& s : c.bag)
      if (s && s->templateId == item.templateId && plain(*s) && s->quantity <= INT32_MAX - item.quantity) {
        s->quantity += item.quantity;
        return;
      }
  }
  for (auto& s : c.bag)
    if (!s) {
      s = item;
      return;
    }
}

ServerReply ServerWorld::useItem(ServerCharacter& c, HostReader& r) {
  int type = r.readByte(), where = r.readByte(), index = r.readByte();
  // The template is read only when the index is -1; with a real slot number the message is not
  // read any further.
  int templateId = index == -1 ? r.readShort() : -1;
  if (type != 0 || where != 1)
    return refuse(c, "item use " + std::to_string(type) + "/" + std::to_string(where), ServerTexts::BAD_REQUEST);
  // Use by template takes the first slot that holds it. If none does, index stays -1 and the next
  // check refuses it.
  if (index == -1) {
    for (size_t i = 0; i < c.bag.size(); ++i)
      if (c.bag[i] && c.bag[i]->templateId == templateId) {
        index = static_cast<int>(i);
        break;
      }
  }
  if (index < 0 || index >= static_cast<int>(c.bag.size()) || !c.bag[static_cast<size_t>(index)])
    return refuse(c, "item use of slot " + std::to_string(index), ServerTexts::NO_ITEM);
  auto& slot = c.bag[static_cast<size_t>(index)];
  // Leaves before the quantity is reduced: opening the destination list is free, and mapSelect
  // takes the capsule when a choice is made.
  if (content_.isCapsule(slot->templateId)) return useCapsule(c, slot->templateId);
  auto effect = content_.effects.find(slot->templateId);
  if (effect == content_.effects.end())
    return refuse(c, "item use of template " + std::to_string(slot->templateId), ServerTexts::CANNOT_USE);
  // The percentage is of the maximum, not of what is missing. With hpMax 2000, hp 1500 and 50
  // percent, 1500 + 1000 = 2500 is cut to 2000. The 64-bit product keeps large values from
  // overflowing.
  c.hp = std::min<int64_t>(c.hpMax, c.hp + int64_t{c.hpMax} * effect->second.hpPercent / 100);
  c.mp = std::min<int64_t>(c.mpMax, c.mp + int64_t{c.mpMax} * effect->second.mpPercent / 100);
  // An emptied slot becomes free rather than holding 0, which the counting of free slots in fits
  // depends on.
  if (--slot->quantity <= 0) slot.reset();
  dirty_ = true;
  ServerReply rep;
  rep.self.push_back(ServerMessages::bag(c));
  rep.self.push_back(ServerMessages::charStats(c));
  return rep;
}

// Looks for the id among the monsters' drops first, then among the map's own items. All checks
// come before the first change, so a refused pick-up leaves both the bag and the ground as they
// were.
ServerReply ServerWorld::pickItem(ServerCharacter& c, HostReader& r) {
  int id = r.readShort();
  const ServerMap& m = content_.maps.at(c.map);
  const int64_t now = clock_();
  // A monster's drop, or one of the map's own items.
  const ServerCombat::Drop* drop = combat_.drop(m.id, c.zone, id);
  if (drop && now >= drop->goneAtMs) drop = nullptr;  // vanished; the next step takes it away
  auto g = std::find_if(m.items.begin(), m.items.end(), [&](const auto& it) { return it.itemMapId == id; });
  if (!drop && (g == m.items.end() || !groundItemPresent(m.id, c.zone, *g)))
    return refuse(c, "pick-up of item " + std::to_string(id), ServerTexts::ITEM_GONE);
  // Item and position are copied, because drop points at the fight's own record, which removeDrop
  // takes away further down.
  const ServerItem item = drop ? drop->item : g->item;
  const int x = drop ? drop->x : g->x, y = drop ? drop->y : g->y;
  // The two axes are checked separately, so the reach is a rectangle around the character and not
  // a circle.
  if (std::abs(x - c.x) > kPickRangeX || std::abs(y - c.y) > kPickRangeY)
    return refuse(c, "pick-up of item " + std::to_string(id) + " from afar", ServerTexts::ITEM_TOO_FAR);
  // An owner of -1 leaves the drop to everyone. The owner is asked for the present time, so the
  // same drop can be refused now and free later.
  if (drop && drop->ownerAt(now) != -1 && drop->ownerAt(now) != c.charId)
    return refuse(c, "pick-up of item " + std::to_string(id) + " of character " + std::to_string(drop->ownerId),
                  ServerTexts::NOT_YOURS);
  if (!fits(c, {item})) return refuse(c, "pick-up of item " + std::to_string(id), ServerTexts::BAG_FULL);
  // From here on nothing refuses. The item goes into the bag, then either the drop is removed or
  // the time of taking is noted, which starts the respawn wait.
  addToBag(c, item);
  if (drop)
    combat_.removeDrop(m.id, c.zone, id);
  else
    takenAtMs_[{m.id, c.zone, id}] = now;
  dirty_ = true;
  ServerReply rep;
  ServerOut removed = ServerMessages::mapItemRemoved(id);
  rep.self.push_back(removed);
  rep.self.push_back(ServerMessages::bag(c));
  rep.self.push_back(ServerMessages::info(ServerTexts::PICKED + content_.itemName(item.templateId)));
  // The others in the zone get the same removal message, otherwise they would still see an item
  // that is gone.
  for (int other : othersIn(m.id, c.zone, c.charId)) rep.others.emplace_back(other, removed);
  return rep;
}

// [SECTION] Fights

ServerReply ServerWorld::step() {
  std::lock_guard lock(mutex_);
  // The scratch vectors are members that are cleared and not rebuilt, so ticks reuse their memory.
  // Their contents count only within one call.
  onlineScratch_.clear();
  for (int id : online_) onlineScratch_.push_back(byId_.at(id));
  killedScratch_.clear();
  ServerReply rep;
  combat_.step(clock_(), onlineScratch_, rep, killedScratch_);
  for (int id : killedScratch_) {
    trips_.erase(id);  // as any death: the trip in progress ends
    HostLog::info("character " + std::to_string(id) + " killed by a monster");
  }
  // Looked at before duels, bots and invitations add their messages, so only what the fights
  // produced marks the state for saving.
  if (!rep.others.empty()) dirty_ = true;
  stepDuels(clock_(), rep);
  stepBots(clock_(), rep);  // walking and talking change nothing worth saving
  stepInvites(clock_(), rep);
  return rep;
}

// Takes the lock because step and the attack requests use the same combat_ object from other
// calls.
void ServerWorld::setCombatSeed(uint64_t seed) {
  std::lock_guard lock(mutex_);
  combat_.setSeed(seed);
}

// [SECTION] Requests: trips

ServerReply ServerWorld::transportNow(ServerCharacter& c) {
  auto t = trips_.find(c.charId);
  if (t == trips_.end()) return refuse(c, "transport", ServerTexts::NO_TRIP);
  // A copy, because the entry is erased before its destination is used.
  const Trip trip = t->second;
  // The client's own animation decides when it asks; a little early is its frame timing, not a cheat.
  const int64_t dueMs = trip.startMs + int64_t{trip.seconds} * 1000 - 500;
  const int64_t now = clock_();
  ServerReply rep;
  // A trip of 10 seconds begun at 100,000 ms counts as due from 109,500 ms, which includes the
  // half second of tolerance. A request at 104,000 ms is early.
  if (now < dueMs) {
    // Only type 0 can be shortened, and it takes either sort of gem. Without one, the request
    // falls through to the wait.
    if (trip.type == 0 && c.gem + c.gemLocked >= 1) {
      // The ship's speed-up costs one gem; bound gems go first.
      if (c.gemLocked > 0)
        --c.gemLocked;
      else
        --c.gem;
      rep.self.push_back(ServerMessages::money(c));
      rep.self.push_back(ServerMessages::info(ServerTexts::TRIP_FASTER));
    } else {
      HostLog::info("character " + std::to_string(c.charId) + ": trip not due yet, the move waits");
      // In the example above this is 5,500 ms. The trip stays stored, so the same request succeeds
      // once that time has passed.
      rep.retryAfterMs = dueMs - now;
      return rep;
    }
  }
  trips_.erase(t);
  arrive(c, trip.toMap, trip.x, trip.y);
  rep.self.push_back(mapInfoFor(c));
  return rep;
}

// [SECTION] Requests: welfare

ServerReply ServerWorld::claim(ServerCharacter& c, HostReader& r) {
  const int index = r.readInt();
  const ServerWelfareTab* tab = nullptr;
  // milestone also fills in the tab it belongs to, so tab may be used only after m has been found
  // not null.
  const ServerMilestone* m = content_.milestone(index, &tab);
  // Every outcome, refusals included, ends with the welfare view. It is built when answer is
  // called, so it shows the coins and counts after the claim.
  auto answer = [&](ServerReply rep) {
    rep.self.push_back(ServerMessages::welfare(content_, c));
    return rep;
  };
  const std::string what = "claim of milestone " + std::to_string(index);
  if (!m) return answer(refuse(c, what, ServerTexts::NO_MILESTONE));
  // The tab is part of the key, so milestones with the same id in two tabs are counted apart.
  const std::pair<int, int> key{tab->idTab, m->id};
  auto got = c.claimed.find(key);
  const int times = got != c.claimed.end() ? got->second : 0;
  if (m->isPurchase()) {
    // A limit of 0 means no limit. With limit 3 the third purchase finds times = 2 and passes; the
    // fourth finds 3 and is refused.
    if (m->limit > 0 && times >= m->limit) return answer(refuse(c, what, ServerTexts::MILESTONE_SOLD_OUT));
    if (c.coin < m->target) return answer(refuse(c, what, ServerTexts::NOT_ENOUGH_COIN));
    if (!fits(c, m->items)) return answer(refuse(c, what, ServerTexts::BAG_FULL));
    c.coin -= m->target;
    c.coinSpent += m->target;
  } else {
    // A free milestone is given once, whatever its limit field says.
    if (times > 0) return answer(refuse(c, what, ServerTexts::MILESTONE_RECEIVED));
    if (!ServerMessages::freeClaimAllowed(tab->idTab, ServerMessages::progressOf(*tab, c), m->target))
      return answer(refuse(c, what, ServerTexts::MILESTONE_NOT_REACHED));
    if (!fits(c, m->items)) return answer(refuse(c, what, ServerTexts::BAG_FULL));
  }
  for (const auto& it : m->items) addToBag(c, it);
  // Free claims are counted as well, since that count is what refuses the second try.
  c.claimed[key] = times + 1;
  dirty_ = true;
  HostLog::info("character " + std::to_string(c.charId) + ": milestone " + std::to_string(index) +
                (m->isPurchase() ? " bought" : " claimed"));
  ServerReply rep;
  rep.self.push_back(
      ServerMessages::info(m->isPurchase() ? ServerTexts::MILESTONE_BOUGHT : ServerTexts::MILESTONE_CLAIMED));
  rep.self.push_back(ServerMessages::bag(c));
  if (m->isPurchase()) rep.self.push_back(ServerMessages::money(c));
  return answer(std::move(rep));
}

// [SECTION] Requests: magic tree, death, capsules

int ServerWorld::treeBeansNow(const ServerCharacter& c) const {
  // Growth is worked out from the elapsed time on demand, so no timer runs. With 60 seconds a
  // bean, 150,000 ms give 2 whole beans, and 2 stored ones make 4. max keeps a clock set back from
  // giving a negative number. treeGrowSeconds must not be 0, as it is the divisor.
  const int64_t grown = std::max<int64_t>(0, clock_() - c.treeGrownAtMs) / (int64_t{content_.treeGrowSeconds} * 1000);
  return static_cast<int>(std::min<int64_t>(content_.treeMaxBeans, int64_t{std::max(c.treeBeans, 0)} + grown));
}

ServerOut ServerWorld::treeStateFor(const ServerCharacter& c) const {
  return ServerMessages::magicTree(false, treeBeansNow(c));
}

// Action 0 only shows the tree and works from any map; action 1 harvests and works only on the
// home map of the character's race.
ServerReply ServerWorld::magicTree(ServerCharacter& c, HostReader& r) {
  const int action = r.readByte();
  if (content_.treeBeanItem < 0) return refuse(c, "magic tree", ServerTexts::NOT_SUPPORTED);
  ServerReply rep;
  if (action == 0) {
    rep.self.push_back(treeStateFor(c));
    return rep;
  }
  if (action != 1) return refuse(c, "magic tree action " + std::to_string(action), ServerTexts::BAD_REQUEST);
  if (c.map != kHomeMapBase + c.race) return refuse(c, "harvest away from home", ServerTexts::TREE_NOT_HOME);
  const int beans = treeBeansNow(c);
  if (beans <= 0) return refuse(c, "harvest", ServerTexts::TREE_EMPTY);
  ServerItem bean;
  bean.templateId = content_.treeBeanItem;
  bean.quantity = beans;
  // A harvest is taken whole: without room the beans stay on the tree and its growing time is not
  // touched.
  if (!fits(c, {bean})) return refuse(c, "harvest", ServerTexts::BAG_FULL);
  addToBag(c, bean);
  // Growing starts again from an empty tree; the time since the last whole bean is not lost.
  const int64_t growMs = int64_t{content_.treeGrowSeconds} * 1000;
  const int64_t now = clock_();
  const int64_t since = std::max<int64_t>(0, now - c.treeGrownAtMs);
  // With 150,000 ms gone and 60,000 ms a bean, 30,000 ms are left over, so the start is set 30,000
  // ms back and the next bean comes in 30 seconds. A full tree starts from now, as the time beyond
  // its limit grew nothing.
  c.treeGrownAtMs = beans >= content_.treeMaxBeans ? now : now - since % growMs;
  // The stored beans were part of the harvest through treeBeansNow; leaving them would hand them
  // out a second time.
  c.treeBeans = 0;
  dirty_ = true;
  rep.self.push_back(ServerMessages::bag(c));
  rep.self.push_back(treeStateFor(c));
  rep.self.push_back(
      ServerMessages::info(ServerTexts::TREE_HARVESTED + std::to_string(beans) + ServerTexts::TREE_BEANS));
  return rep;
}

ServerReply ServerWorld::returnHome(ServerCharacter& c) {
  if (c.hp > 0) return refuse(c, "return home", ServerTexts::NOT_DEAD);
  // A trip or destination list from before the death must not move the revived character away
  // again.
  trips_.erase(c.charId);
  capsuleLists_.erase(c.charId);
  // Restored before the messages are built, so charStats already shows a living character.
  c.hp = c.hpMax;
  c.mp = c.mpMax;
  int home = kHomeMapBase + c.race;
  auto m = content_.maps.find(home);
  if (m == content_.maps.end()) m = content_.maps.begin();  // a race without a home map of its own
  arrive(c, m->first, m->second.spawnX, m->second.spawnY);
  HostLog::info("character " + std::to_string(c.charId) + " sent home to map " + std::to_string(c.map));
  ServerReply rep;
  rep.self.push_back(ServerMessages::charStats(c));
  rep.self.push_back(mapInfoFor(c));
  if (content_.treeBeanItem >= 0) rep.self.push_back(treeStateFor(c));
  rep.self.push_back(ServerMessages::info(ServerTexts::RETURNED_HOME));
  return rep;
}

// Offers the destinations and remembers them in the order shown, because the client answers only
// with a position in that list. list.maps and entries must therefore grow together.
ServerReply ServerWorld::useCapsule(ServerCharacter& c, int templateId) {
  CapsuleList list{templateId, {}};
  std::vector<std::string> entries;
  for (int id : content_.capsuleMaps) {
    if (id == c.map) continue;
    list.maps.push_back(id);
    entries.push_back(content_.maps.at(id).name);
  }
  const int back = c.capsuleReturnMap;
  // The map of the last capsule trip is added at the end, unless there was none, it is the present
  // map, the content no longer has it, or it is already listed.
  if (back >= 0 && back != c.map && content_.maps.count(back) &&
      std::find(list.maps.begin(), list.maps.end(), back) == list.maps.end()) {
    list.maps.push_back(back);
    entries.push_back(ServerTexts::CAPSULE_RETURN + content_.maps.at(back).name);
  }
  // A newly opened list replaces the former one, so a choice refers to the last list sent.
  capsuleLists_[c.charId] = std::move(list);
  ServerReply rep;
  rep.self.push_back(ServerMessages::mapTransList(entries));
  return rep;
}

ServerReply ServerWorld::mapSelect(ServerCharacter& c, HostReader& r) {
  const int index = r.readByte();
  auto it = capsuleLists_.find(c.charId);
  if (it == capsuleLists_.end()) return refuse(c, "map-transport choice", ServerTexts::NO_CAPSULE_LIST);
  // Copied because the stored list is erased before the chosen map is read from it.
  const CapsuleList list = it->second;
  if (index < 0 || index >= static_cast<int>(list.maps.size()))
    return refuse(c, "map-transport choice " + std::to_string(index), ServerTexts::BAD_REQUEST);
  // The capsule goes when the trip is made, so a list closed without a choice costs nothing.
  auto slot =
      std::find_if(c.bag.begin(), c.bag.end(), [&](const auto& s) { return s && s->templateId == list.templateId; });
  // The bag may have changed since the list was opened, so the capsule is looked up again by its
  // template and not by its old slot.
  if (slot == c.bag.end()) return refuse(c, "map-transport choice without the capsule", ServerTexts::NO_ITEM);
  if (--(*slot)->quantity <= 0) slot->reset();
  capsuleLists_.erase(it);
  const int to = list.maps[static_cast<size_t>(index)];
  // Has to be stored before arrive overwrites c.map; the next capsule then offers the way back.
  c.capsuleReturnMap = c.map;
  const ServerMap& m = content_.maps.at(to);
  arrive(c, to, m.spawnX, m.spawnY);
  ServerReply rep;
  rep.self.push_back(ServerMessages::bag(c));
  rep.self.push_back(mapInfoFor(c));
  return rep;
}

// [SECTION] Dev control, bosses and the clan

namespace {

// True only if the whole word is a number that fits an int: "12" passes, while "12a", "+5" and an
// empty word fail. After a failure out may still have been changed, as with "12a".
bool toInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Reads two digits for each byte: "0aff" gives 10 and 255. An empty string succeeds with no bytes,
// and an odd length fails. On a bad pair, out keeps the bytes read before it.
bool hexBytes(const std::string& hex, std::vector<uint8_t>& out) {
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
    if (ec != std::errc() || p != hex.data() + i + 2) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// The text after the first n words, blanks around it removed.
std::string after(const std::string& line, size_t n) {
  // Works on the line as received, because splitting into words would lose the spacing inside a
  // text. For "clan chat  hello there " and n = 2 the result is "hello there"; with too few words
  // it is empty.
  size_t i = 0;
  for (size_t w = 0; w < n; ++w) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  size_t end = line.size();
  while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  return line.substr(i, end - i);
}

}  // namespace

std::string ServerWorld::nextBossLine() {
  std::lock_guard lock(mutex_);
  if (content_.bosses.empty()) return {};
  // Even steps announce an appearance and odd ones the kill of the same boss. Steps 0 and 1 use
  // boss 0, steps 2 and 3 use boss 1, and after the last boss it starts again. The caller gets an
  // empty line if there are no bosses.
  const int step = bossStep_++;
  const ServerBoss& b = content_.bosses[static_cast<size_t>(step / 2) % content_.bosses.size()];
  const std::string place = content_.maps.at(b.map).name + ServerTexts::BOSS_ZONE + std::to_string(b.zone);
  if (step % 2 == 0) return ServerTexts::BOSS_LEAD + b.name + ServerTexts::BOSS_APPEARED + place;
  std::string hunter = ServerTexts::BOSS_HUNTER;
  // Credits the first character that online_ yields, so the loop stops after one round; with
  // nobody online the default name stays.
  for (int id : online_) {
    hunter = byId_.at(id)->name;
    break;
  }
  return ServerTexts::BOSS_LEAD + b.name + ServerTexts::BOSS_KILLED_BY + hunter + ServerTexts::BOSS_KILLED_AT + place;
}

// Addresses everyone through others, the sender included, as the call has no character of its own.
// One message is built and added for each id.
ServerReply ServerWorld::vipToAll(const std::string& line) {
  std::lock_guard lock(mutex_);
  ServerReply rep;
  const ServerOut msg = ServerMessages::vipChat(line);
  for (int id : online_) rep.others.emplace_back(id, msg);
  return rep;
}

// What a dev control command reads and fills.
struct ServerWorld::ControlCall {
  // Lives for a single command. Its references point at the variables of control, so it must not
  // be kept beyond the run.
  ServerWorld& world;
  const std::string& words;           // as received
  const std::vector<std::string>& w;  // the words, the command's name first
  ServerCharacter* c;                 // the sender's character; null for a command that needs none
  ControlResult& res;

  void self(ServerOut m) { res.out.self.push_back(std::move(m)); }
  // A refusal with its own reason rather than the command's usage.
  bool refuse(std::string why) {
    // The reason left in reply is how control tells this refusal from a plain false, for which it
    // shows the usage.
    res.reply = std::move(why);
    return false;
  }
};

// The table is built on the first call and stays for the program's life, so control can hold an
// iterator into it while a command runs. The flag in each row tells whether the command needs an
// online character.
const std::vector<ServerWorld::ControlCommand>& ServerWorld::controlCommands() {
  // In the order help lists them. A command returns false when it cannot read its words.
  static const std::vector<ControlCommand> table = {
      {"inject", "CMD [HEX]", true,
       [](ControlCall& k) {
         int code = 0;
         std::vector<uint8_t> bytes;
         if (k.w.size() < 2 || k.w.size() > 3 || !toInt(k.w[1], code) || code < -128 || code > 127 ||
             (k.w.size() == 3 && !hexBytes(k.w[2], bytes)))
           return false;
         // The bytes go out as given under that code, without a check that they form a valid
         // message for it.
         k.self(ServerOut{static_cast<int8_t>(code), std::move(bytes)});
         k.res.reply = "injected " + k.w[1];
         return true;
       }},
      {"ignore", "CMD [COUNT]", true,
       [](ControlCall& k) {
         // The sender's next COUNT requests of code CMD go unanswered and change nothing, as if lost.
         int code = 0, count = 1;
         if (k.w.size() < 2 || k.w.size() > 3 || !toInt(k.w[1], code) || code < -128 || code > 127 ||
             (k.w.size() == 3 && (!toInt(k.w[2], count) || count < 1 || count > 1000)))
           return false;
         // A new count replaces the former one for this code. handle counts it down, and leave
         // removes what is left.
         k.world.ignored_[{k.c->charId, static_cast<int8_t>(code)}] = count;
         k.res.reply = "the next " + std::to_string(count) + " of request " + k.w[1] + " go unanswered";
         return true;
       }},
      {"kill", "", true,
       [](ControlCall& k) {
         ServerCharacter& c = *k.c;
         // Only hp is set, as that alone makes request treat the character as dead; tutorial and
         // bag are not touched. The trip is ended as step does for a monster's kill.
         c.hp = 0;
         k.world.trips_.erase(c.charId);
         k.world.dirty_ = true;
         k.self(ServerMessages::charStats(c));
         k.self(ServerMessages::info(ServerTexts::KILLED));
         k.res.reply = "character " + std::to_string(c.charId) + " killed";
         return true;
       }},
      {"boss", "[TEXT]", false,
       [](ControlCall& k) {
         // Without a text the next line from the content's bosses is used, which moves that
         // sequence on by one.
         std::string line = after(k.words, 1);
         if (line.empty()) line = k.world.nextBossLine();
         if (line.empty()) return k.refuse("the content has no bosses");
         k.res.out = k.world.vipToAll(line);
         k.res.reply = line;
         return true;
       }},
      {"transport", "SECONDS TYPE [MAP]", true,
       [](ControlCall& k) {
         ServerWorld& world = k.world;
         ServerCharacter& c = *k.c;
         const auto& w = k.w;
         int seconds = 0, type = 0, to = -1;
         // The range up to 32767 and the two types are checked before anything changes, and a map
         // given by hand must exist in the content, since arrivalOn looks it up.
         if (w.size() < 3 || w.size() > 4 || !toInt(w[1], seconds) || !toInt(w[2], type) || seconds < 0 ||
             seconds > 32767 || (type != 0 && type != 1) ||
             (w.size() == 4 && (!toInt(w[3], to) || !world.content_.maps.count(to))))
           return false;
         if (to < 0) {
           // Where a trip of that kind goes in the content, else the current map.
           to = c.map;
           // to == c.map serves as the mark for nothing found yet, so the first matching exit in
           // map order wins and the rest of the search changes nothing.
           for (const auto& [id, m] : world.content_.maps)
             for (const auto& e : m.exits)
               if (e.transportSeconds >= 0 && e.transportType == type && e.toMap != c.map && to == c.map) to = e.toMap;
         }
         auto [x, y] = world.arrivalOn(to, c.map);
         // Stored in the same form as changeMap does, so transportNow finishes it alike, but
         // without the character having to stand in an exit.
         world.trips_[c.charId] = {to, x, y, world.clock_(), seconds, type};
         k.self(ServerMessages::transportStart(seconds, type));
         k.res.reply = "trip to map " + std::to_string(to);
         return true;
       }},
      {"captcha", "STEP 0, 1 or 2", true,
       [](ControlCall& k) {
         ServerWorld& world = k.world;
         int step = -1;
         if (k.w.size() != 2 || !toInt(k.w[1], step) || step < 0 || step > 2) return false;
         // 0 sets a new captcha and 2 ends the open one, as a right answer does; 1 only shows the attack.
         if (step == 0) {
           if (world.content_.captchas.empty()) return k.refuse("the content has no captchas");
           k.self(world.setCaptcha(k.c->charId));
           HostLog::info("character " + std::to_string(k.c->charId) + ": a captcha is set");
         } else {
           if (step == 2) world.captchas_.erase(k.c->charId);
           k.self(ServerMessages::captcha(step, {}));
         }
         k.res.reply = "captcha step " + k.w[1];
         return true;
       }},
      {"clan", "chat TEXT, history N (0-100), beans GOT ASKED, ask ASKED or join NAME", true,
       [](ControlCall& k) {
         ServerWorld& world = k.world;
         const auto& w = k.w;
         ServerClanMessage m;
         int n = 0, got = 0, asked = 0;
         // Chat, beans, ask and join put one entry on the board and send it through toClan.
         // history fills the board and shows all of it to the sender alone.
         if (w.size() >= 3 && w[1] == "chat") {
           m.text = after(k.words, 2);
           k.res.out = world.toClan(ServerMessages::clanMessage(world.postClan(std::move(m))));
         } else if (w.size() == 3 && w[1] == "history" && toInt(w[2], n) && n >= 0 &&
                    n <= static_cast<int>(kClanKeep)) {
           // history 3 posts three numbered messages in turn. They are added to what the board
           // already holds, and 0 posts none and only shows the board.
           for (int i = 1; i <= n; ++i) {
             ServerClanMessage chat;
             chat.text = "Tin nhắn " + std::to_string(i);
             world.postClan(std::move(chat));
           }
           k.self(ServerMessages::clanHistory(world.clan_));
         } else if (w.size() == 4 && w[1] == "beans" && toInt(w[2], got) && toInt(w[3], asked) && got >= 0 &&
                    asked >= 1 && got <= asked && asked <= 127) {
           m.type = 1;
           m.received = got;
           m.asked = asked;
           k.res.out = world.toClan(ServerMessages::clanMessage(world.postClan(std::move(m))));
         } else if (w.size() == 3 && w[1] == "ask" && toInt(w[2], asked) && asked >= 1 && asked <= 127) {
           // The sender's own bean request.
           if (k.c->clanRole < 0) return k.refuse(ServerTexts::NOT_IN_CLAN);
           m.type = 1;
           m.asked = asked;
           m.playerId = k.c->charId, m.playerName = k.c->name, m.role = k.c->clanRole;
           k.res.out = world.toClan(ServerMessages::clanMessage(world.postClan(std::move(m))));
         } else if (w.size() >= 3 && w[1] == "join") {
           m.type = 2;
           m.playerName = after(k.words, 2);
           // A made-up id that follows the board's counter. The loop below replaces it if the name
           // belongs to an account's character.
           m.playerId = 3000 + world.nextClanId_;
           // An account's character asking is the one a leader's "Nhận" lets in.
           for (const auto& [id, ch] : world.byId_)
             if (ch->name == m.playerName) m.playerId = id;
           k.res.out = world.toClan(ServerMessages::clanMessage(world.postClan(std::move(m))));
         } else {
           return false;
         }
         k.res.reply = "clan board holds " + std::to_string(world.clan_.size());
         return true;
       }},
      {"invite", "clan|duel|trade [FROM]", true,
       [](ControlCall& k) {
         if (k.w.size() != 2 && k.w.size() != 3) return false;
         // Turns the word into the kind number invite takes: 0 clan, 1 duel, 2 trade; -1 marks an
         // unknown word.
         const int kind = k.w[1] == "clan" ? 0 : k.w[1] == "duel" ? 1 : k.w[1] == "trade" ? 2 : -1;
         if (kind < 0) return false;
         if (k.w.size() == 3) {
           // From another online character on the sender's map and zone, as if it had asked.
           int from = 0;
           if (!toInt(k.w[2], from)) return false;
           auto it = k.world.byId_.find(from);
           if (from == k.c->charId || it == k.world.byId_.end() || !k.world.online_.count(from) ||
               it->second->map != k.c->map || it->second->zone != k.c->zone)
             return k.refuse("character " + k.w[2] + " is not online beside the sender");
           k.self(k.world.invite(kind, from, it->second->name, k.c->charId));
           k.res.reply = "invitation from " + it->second->name;
           return true;
         }
         // Without FROM, the first bot in the content on the sender's map and zone does the
         // asking.
         for (const ServerBot& b : k.world.content_.bots)
           if (b.map == k.c->map && b.zone == k.c->zone) {
             k.self(k.world.invite(kind, b.charId, b.name, k.c->charId));
             k.res.reply = "invitation from " + b.name;
             return true;
           }
         return k.refuse("no server player on this map");
       }},
      {"tutorial", "done or again", true,
       [](ControlCall& k) {
         ServerWorld& world = k.world;
         ServerCharacter& c = *k.c;
         const ServerTutorial& t = world.content_.tutorial;
         if (k.w.size() != 2 || (k.w[1] != "done" && k.w[1] != "again")) return false;
         if (!t.present()) return k.refuse("the content has no tutorial");
         if (k.w[1] == "done") {
           if (!world.inTutorial(c)) return k.refuse("character " + std::to_string(c.charId) + " is past the tutorial");
           world.finishTutorial(c, k.res.out);
           k.res.reply = "tutorial done: task " + std::to_string(c.mainTaskId);
         } else {
           // Both the task and the step go back, since inTutorial and tutorialFor read the
           // character anew for the message below.
           c.mainTaskId = t.mainTaskId;
           c.tutorialStep = 0;
           world.dirty_ = true;
           k.self(world.tutorialFor(c));
           k.res.reply = "tutorial from its first step";
         }
         return true;
       }},
      {"give", "TEMPLATE [QUANTITY]", true,
       [](ControlCall& k) {
         ServerCharacter& c = *k.c;
         int templateId = 0, quantity = 1;
         if (k.w.size() < 2 || k.w.size() > 3 || !toInt(k.w[1], templateId) || templateId < 0 || templateId > 32767 ||
             (k.w.size() == 3 && (!toInt(k.w[2], quantity) || quantity < 1)))
           return false;
         ServerItem item;
         item.templateId = templateId;
         item.quantity = quantity;
         // Checked like any other gain, so the command cannot lose items through a full bag.
         if (!k.world.fits(c, {item})) return k.refuse(ServerTexts::BAG_FULL);
         k.world.addToBag(c, item);
         k.world.dirty_ = true;
         k.self(ServerMessages::bag(c));
         k.res.reply = "gave " + std::to_string(quantity) + " of " + std::to_string(templateId);
         return true;
       }},
      {"crowd", "near|far MONSTERS PLAYERS ITEMS", true,
       [](ControlCall& k) {
         // The numbers are limited here before crowd sees them; crowd then writes the messages and
         // the reply itself, and its result is the command's.
         CrowdAsk ask;
         if (k.w.size() != 5 || (k.w[1] != "near" && k.w[1] != "far") || !toInt(k.w[2], ask.monsters) ||
             !toInt(k.w[3], ask.players) || !toInt(k.w[4], ask.items) || ask.monsters < 0 || ask.players < 0 ||
             ask.items < 0 || ask.monsters > kCrowdMaxSpawns || ask.players > kCrowdMaxPlayers || ask.items > 255)
           return false;
         ask.far = k.w[1] == "far";
         return k.world.crowd(*k.c, ask, k.res.out, k.res.reply);
       }},
      {"hp", "HP [MAX]", true,
       [](ControlCall& k) {
         ServerCharacter& c = *k.c;
         int hp = 0, max = c.hpMax;
         if (k.w.size() < 2 || k.w.size() > 3 || !toInt(k.w[1], hp) || hp < 1 ||
             (k.w.size() == 3 && (!toInt(k.w[2], max) || max < 1)))
           return false;
         if (c.hp <= 0) return k.refuse("the character is dead: it goes home first");
         // Without MAX the maximum only rises: hp 500 with a maximum of 200 makes it 500. "hp 500
         // 300" sets the maximum to 300 and the next line cuts hp to 300.
         c.hpMax = k.w.size() == 3 ? max : std::max(c.hpMax, hp);
         c.hp = std::min(hp, c.hpMax);
         k.world.dirty_ = true;
         k.self(ServerMessages::charStats(c));
         k.res.reply = "hp " + std::to_string(c.hp) + " of " + std::to_string(c.hpMax);
         return true;
       }},
      {"exits", "refuse N (0-100)", true,
       [](ControlCall& k) {
         int n = -1;
         if (k.w.size() != 3 || k.w[1] != "refuse" || !toInt(k.w[2], n) || n < 0 || n > 100) return false;
         // Storing 0 would still refuse one change, as changeMap refuses first and counts
         // afterwards, so 0 removes the entry instead.
         if (n == 0)
           k.world.refusedExits_.erase(k.c->charId);
         else
           k.world.refusedExits_[k.c->charId] = n;
         k.res.reply = "the next " + std::to_string(n) + " map changes are refused";
         return true;
       }},
      {"where", "", true,
       [](ControlCall& k) {
         const ServerCharacter& c = *k.c;
         k.res.reply = "map " + std::to_string(c.map) + " zone " + std::to_string(c.zone) + " x " +
                       std::to_string(c.x) + " y " + std::to_string(c.y) + " hp " + std::to_string(c.hp);
         return true;
       }},
      {"help", "", false,
       [](ControlCall& k) {
         k.res.reply = controlHelp();
         return true;
       }},
  };
  return table;
}

// One line for each command, its name and then its usage, taken from the table so that a new
// command shows up without a change here.
std::string ServerWorld::controlHelp() {
  std::string help;
  for (const ControlCommand& cmd : controlCommands()) {
    if (!help.empty()) help += '\n';
    help.append(cmd.name);
    if (!cmd.usage.empty()) help.append(" ").append(cmd.usage);
  }
  return help;
}

// Runs one line of dev control: checks the login, splits the words, finds the command and runs it,
// under the lock if it needs a character. A failure comes back as a fresh result holding only the
// reason, so half-built messages are not sent.
ServerWorld::ControlResult ServerWorld::control(int charId, const std::string& words, uint64_t ticket) {
  ControlResult res;
  // As a request of an earlier login: the new login's client was sent the state before it.
  auto earlier = [&] {
    HostLog::warn("character " + std::to_string(charId) + ": dev control of an earlier login refused");
    res = ControlResult{};
    res.reply = "the control of an earlier login is refused";
    return res;
  };
  // This first look takes the lock only briefly and also covers commands that need no character.
  if (ticket != 0 && superseded(charId, ticket)) return earlier();
  std::istringstream in(words);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  auto fail = [&](std::string why) {
    res = ControlResult{};
    res.reply = std::move(why);
    return res;
  };
  if (w.empty()) return fail("no command");
  const auto& table = controlCommands();
  auto cmd = std::find_if(table.begin(), table.end(), [&](const ControlCommand& c) { return c.name == w[0]; });
  if (cmd == table.end()) return fail("unknown command " + w[0] + " (help lists the commands)");

  auto run = [&](ServerCharacter* c) {
    ControlCall call{*this, words, w, c, res};
    // Set before the run because success is the normal case; fail replaces the whole result and so
    // clears it again.
    res.ok = true;
    if (cmd->run(call)) return res;
    // The reason is copied out before fail resets res, where it was stored.
    std::string why = res.reply.empty() ? std::string(cmd->name) + " wants " + std::string(cmd->usage) : res.reply;
    return fail(std::move(why));
  };
  // These commands run without the lock, since nextBossLine and vipToAll take it themselves. A
  // command with the flag false must therefore not touch the world's state directly, nor use its
  // null character.
  if (!cmd->needsCharacter) return run(nullptr);
  std::lock_guard lock(mutex_);
  if (ticket != 0 && supersededLocked(charId, ticket)) return earlier();  // a login since the first look
  auto it = byId_.find(charId);
  if (it == byId_.end() || !online_.count(charId))
    return fail("character " + std::to_string(charId) + " is not online");
  return run(it->second);
}

// [SECTION] Saving

nlohmann::json ServerWorld::saveState() const {
  std::lock_guard lock(mutex_);
  nlohmann::json chars = nlohmann::json::object();
  for (const auto& a : content_.accounts) chars[a.name] = ServerSave::toJson(a.character);
  return {{"version", 1}, {"characters", std::move(chars)}};
}

// Loads all or nothing: every character is read into a copy first, and the real ones change only
// after the last was read without an error. On failure error holds the reason and the world is as
// before.
bool ServerWorld::loadState(const nlohmann::json& state, std::string& error) {
  std::lock_guard lock(mutex_);
  try {
    // Compared as JSON: reading a fraction or a huge number as an int would be undefined.
    if (!state.is_object() || !state.contains("version") || state["version"] != 1)
      throw std::runtime_error("unknown save version");
    std::vector<std::pair<ServerCharacter*, ServerCharacter>> loaded;
    for (auto& a : content_.accounts) {
      auto it = state.at("characters").find(a.name);
      // An account missing from the save keeps its present character, so accounts can be added to
      // the content later.
      if (it == state.at("characters").end()) continue;
      ServerCharacter c = a.character;
      ServerSave::fromJson(*it, c);
      loaded.emplace_back(&a.character, std::move(c));
    }
    // Assigned into the existing objects, so the pointers in byId_ stay valid. Places are not
    // compared with the content here; enter does that at the next login.
    for (auto& [target, c] : loaded) *target = std::move(c);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}
