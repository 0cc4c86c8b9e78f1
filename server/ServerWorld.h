// ServerWorld: the dev server's game state (characters, ground items, trips) and the answer to every
// request of a logged-in character. Thread-safe: sessions on several network threads call it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "host/net/HostReader.h"
#include "server/PresenceMessages.h"
#include "server/ServerCombat.h"
#include "server/ServerContent.h"
#include "server/ServerMessages.h"
#include "server/ServerReply.h"
#include "server/TradeMessages.h"

class ServerWorld {
 public:
  using Clock = std::function<int64_t()>;  // ms since the Unix epoch

  explicit ServerWorld(ServerContent content, Clock clock = {});

  // Gives every account without a hash of its own the hash of the password setting.
  void setSettingPasswordHash(const std::string& hash);
  // The account's hash, checked outside the lock (hashing is slow on purpose); none when unknown.
  std::optional<std::string> passwordHashOf(const std::string& account) const;
  // What a login to an unknown account is checked against, so that it fails as slowly as one to an
  // account: the setting password's hash; empty when none was set.
  std::string decoyHash() const;

  struct Entry {
    int charId = 0;
    bool wasOnline = false;  // another session holds the character: the caller closes it
    uint64_t ticket = 0;     // this login's: handle takes requests only under the latest one
    ServerReply reply;       // player info and the current map
  };
  // Puts the account's character in the world after its password was verified.
  std::optional<Entry> enter(const std::string& account);
  // Takes the character out of the world; the reply tells the others on its map that it left.
  ServerReply leave(int charId);
  bool isOnline(int charId) const;

  // Answers one request. A payload that ends early throws HostReadError (nothing has changed then).
  // ticket is the login's (Entry::ticket): a request under an earlier login of the character (its old
  // connection, still being closed) is refused, since the new login's client was sent the state before
  // it and would never learn what it changed. 0 takes the request under any login (tests).
  ServerReply handle(int charId, int8_t cmd, HostReader& r, uint64_t ticket = 0);

  // One step of the fights (monsters hit, stand again; drops change hands and vanish) and of the
  // server's own players (they walk and speak), at the clock's time; the server runs it every combat
  // step. What it sends is in the reply's others.
  ServerReply step();
  // Seeds the drop chances; one seed and one clock give the same fights.
  void setCombatSeed(uint64_t seed);

  nlohmann::json saveState() const;
  // Applies a saved state over the content's accounts; false (and nothing applied) when it is unusable.
  bool loadState(const nlohmann::json& state, std::string& error);
  // Whether anything worth saving changed since the last call.
  bool takeDirty() { return dirty_.exchange(false); }
  void markDirty() { dirty_ = true; }

  // One command of the dev control for character charId, such as "kill" or "give TEMPLATE [QUANTITY]";
  // "help" lists every command with its usage. A command that cannot read its words is refused with
  // its usage. out holds what to deliver. ticket is the login's, as for handle: a command under an
  // earlier login of the character is refused and changes nothing; 0 takes it under any login (the
  // embedded server's own script lines, tests).
  struct ControlResult {
    bool ok = false;
    std::string reply;
    ServerReply out;
  };
  ControlResult control(int charId, const std::string& words, uint64_t ticket = 0);
  // The next line of the boss announcements: a boss appears, the next call reports its kill; empty
  // when the content has no bosses.
  std::string nextBossLine();
  // The line for every online character.
  ServerReply vipToAll(const std::string& line);

  std::optional<ServerCharacter> character(int charId) const;
  // Whether the character has a trade open.
  bool inTrade(int charId) const;
  // The clan board, newest first.
  std::vector<ServerClanMessage> clanBoard() const;
  const ServerContent& content() const { return content_; }
  int64_t nowMs() const { return clock_(); }

  static constexpr int kPickRangeX = 60;   // px either side of the item
  static constexpr int kPickRangeY = 120;  // px
  // px the feet may be above the ground: a jump lifts them 55 (11 px/frame, 1 px/frame less each
  // frame), plus slack.
  static constexpr int kMaxRisePx = 72;
  static constexpr int kHomeMapBase = 21;            // the home of race r is map 21 + r
  static constexpr size_t kClanKeep = 100;           // board entries the server keeps
  static constexpr int kInvitationSeconds = 30;      // an invitation stands this long: past the client countdown
  static constexpr size_t kClanChatBytes = 240;      // a clan chat line at most, in UTF-8 bytes
  static constexpr size_t kCaptchaAnswerBytes = 16;  // a captcha answer at most; a longer one is refused
  // The dev control's crowd: near is within kCrowdNearPx of the character across, far at least
  // kCrowdFarPx away from it.
  static constexpr int kCrowdNearPx = 280;
  static constexpr int kCrowdFarPx = 560;
  static constexpr int kCrowdMaxSpawns = 2000;  // monsters a map may hold with the crowd's
  static constexpr int kCrowdMaxPlayers = 200;  // server players the crowd may add in all

 private:
  // Whether ticket is not the character's latest login; the Locked one with mutex_ held.
  bool superseded(int charId, uint64_t ticket) const;
  bool supersededLocked(int charId, uint64_t ticket) const;

  // A dev control command: its name, the words that follow it, and what it does.
  struct ControlCall;
  struct ControlCommand {
    std::string_view name;
    std::string_view usage;     // the words after the name; empty when there are none
    bool needsCharacter;        // runs on the sender's online character, under the world's lock
    bool (*run)(ControlCall&);  // false: the words could not be read (or refused, with a reason)
  };
  static const std::vector<ControlCommand>& controlCommands();
  static std::string controlHelp();
  // The dev control's crowd (ServerWorldCrowd.cpp): monsters of the map's kinds, server players and
  // ground items put on c's map and zone, near c (on its screen) or away from it; told to everyone
  // there. False with the reason in reply when it cannot be done.
  struct CrowdAsk {
    bool far = false;
    int monsters = 0, players = 0, items = 0;
  };
  bool crowd(const ServerCharacter& c, const CrowdAsk& ask, ServerReply& out, std::string& reply);

  struct Trip {
    int toMap = 0, x = 0, y = 0;
    int64_t startMs = 0;
    int seconds = 0;
    int type = 0;
  };
  using GroundKey = std::tuple<int, int, int>;  // map, zone, item map id

  ServerReply request(ServerCharacter& c, int8_t cmd, HostReader& r);
  ServerReply move(ServerCharacter& c, HostReader& r);
  ServerReply changeMap(ServerCharacter& c, bool offline);
  ServerReply changeZone(ServerCharacter& c, HostReader& r);
  ServerReply useItem(ServerCharacter& c, HostReader& r);
  ServerReply pickItem(ServerCharacter& c, HostReader& r);
  ServerReply transportNow(ServerCharacter& c);
  ServerReply claim(ServerCharacter& c, HostReader& r);
  ServerReply magicTree(ServerCharacter& c, HostReader& r);
  ServerReply returnHome(ServerCharacter& c);
  ServerReply useCapsule(ServerCharacter& c, int templateId);
  ServerReply mapSelect(ServerCharacter& c, HostReader& r);
  int treeBeansNow(const ServerCharacter& c) const;
  ServerOut treeStateFor(const ServerCharacter& c) const;
  // The clan (ServerWorldClan.cpp). postClan puts m on the board, newest first, in the name of a
  // member of the content when m has no writer; toClan sends msg to every member online.
  ServerClanMessage& postClan(ServerClanMessage m);
  ServerReply toClan(const ServerOut& msg) const;
  ServerOut clanInfoFor(const ServerCharacter& c) const;
  ServerReply clanRequest(ServerCharacter& c, HostReader& r);
  ServerReply clanChat(ServerCharacter& c, HostReader& r);
  ServerReply clanGiveBean(ServerCharacter& c, HostReader& r);
  ServerReply clanAnswerJoin(ServerCharacter& c, HostReader& r);
  ServerClanMessage* clanEntry(int id);

  // The tutorial (ServerWorldTutorial.cpp): what the character did that may be its step, the step
  // it is at as a message, and the ends the dev control gives it.
  enum class TutorialDeed { Moved, Said };
  bool inTutorial(const ServerCharacter& c) const;
  ServerOut tutorialFor(const ServerCharacter& c) const;
  void tutorialDeed(ServerCharacter& c, TutorialDeed deed, ServerReply& rep);
  void finishTutorial(ServerCharacter& c, ServerReply& rep);
  static constexpr int kTutorialNpcReachPx = 40;  // px across from the NPC that count as beside it

  ServerOut mapInfoFor(const ServerCharacter& c);
  void arrive(ServerCharacter& c, int toMap, int x, int y);
  std::pair<int, int> arrivalOn(int toMap, int fromMap) const;
  int charactersIn(int map, int zone, int except) const;
  std::vector<int> othersIn(int map, int zone, int except) const;
  bool groundItemPresent(int map, int zone, const ServerGroundItem& g) const;
  // Free slots the items need (stacks of the same plain item count as no slot).
  bool fits(const ServerCharacter& c, const std::vector<ServerItem>& items) const;
  void addToBag(ServerCharacter& c, const ServerItem& item);
  void countLoginDay(ServerCharacter& c);
  static ServerReply refuse(const ServerCharacter& c, const std::string& what, const char* text);

  ServerContent content_;
  Clock clock_;
  mutable std::mutex mutex_;
  std::map<int, ServerCharacter*> byId_;  // into content_.accounts
  std::string decoyHash_;
  std::set<int> online_;
  std::map<GroundKey, int64_t> takenAtMs_;  // ground items picked up, until they come back
  std::map<int, Trip> trips_;
  std::map<int, uint64_t> tickets_;  // each character's latest login
  uint64_t nextTicket_ = 1;
  std::map<int, int> refusedExits_;  // dev control: map changes still to refuse, per character
  struct CapsuleList {
    int templateId = 0;
    std::vector<int> maps;  // map ids of the entries, in order
  };
  std::map<int, CapsuleList> capsuleLists_;  // the list each character was last sent
  std::vector<ServerClanMessage> clan_;      // newest first; one clan for everyone
  int nextClanId_ = 1;
  int bossStep_ = 0;
  std::atomic<bool> dirty_{false};
  // Requests the dev control said to drop as if lost on the way: (character, code) -> how many more.
  std::map<std::pair<int, int8_t>, int> ignored_;

  // Who is where (ServerWorldPresence.cpp): what the others on a map are told of a character.
  struct Place {
    int map = -1, zone = -1, x = 0, y = 0;
    bool sameMap(const Place& o) const { return map == o.map && zone == o.zone; }
  };
  static Place placeOf(const ServerCharacter& c) { return {c.map, c.zone, c.x, c.y}; }
  ServerPresence presenceOf(const ServerCharacter& c) const;
  // After a request of c that started at before: leaving, entering or moving, told to the others of
  // both maps, and on a new map the ones there told to c (after its map information).
  void announce(const ServerCharacter& c, const Place& before, ServerReply& rep) const;
  // c is now on its map: the others there learn of it, and it of them.
  void announceArrival(const ServerCharacter& c, ServerReply& rep) const;
  ServerReply say(ServerCharacter& c, HostReader& r);
  struct BotState {
    Place at;             // where its presence was last told
    size_t nextLine = 0;  // of its chat lines
    int64_t nextChatMs = 0;
  };
  Place botPlace(const ServerBot& b, int64_t nowMs) const;
  void stepBots(int64_t nowMs, ServerReply& rep);
  std::map<int, BotState> bots_;  // by bot charId

  // Invitations (ServerWorldInvitations.cpp): a clan invitation, a duel challenge or a trade request
  // from a player to a character, until it is accepted or its time runs out.
  struct Invitation {
    int kind = 0;  // 0 clan, 1 duel, 2 trade
    int from = 0, to = 0;
    int64_t expiresMs = 0;
  };
  ServerOut invite(int kind, int fromId, const std::string& fromName, int toId);
  // The server's own players' invitations that are due, each sent once to each character near them.
  void stepInvites(int64_t nowMs, ServerReply& rep);
  ServerReply acceptInvitation(ServerCharacter& c, HostReader& r);
  // A player's own invitation (HostCmd::INVITE_SEND), checked, then sent to the target's client or
  // answered by a server player as its content says.
  ServerReply inviteSend(ServerCharacter& c, HostReader& r);
  const ServerBot* botById(int charId) const;
  // A server player's answer to a player's invitation, due at dueMs.
  struct BotAnswer {
    int botId = 0, fromId = 0, kind = 0;
    int64_t dueMs = 0;
  };
  void stepBotAnswers(int64_t nowMs, ServerReply& rep);
  std::vector<BotAnswer> botAnswers_;
  std::map<int, Invitation> invitations_;
  int nextInvitationId_ = 1;
  std::set<std::tuple<int, size_t, int>> invitesSent_;  // (bot, its invite, character)
  int64_t botsStartMs_ = 0;                             // the routes are walked from here

  // Duels (ServerWorldDuels.cpp): two players, or a player and a server player, fight with the skills
  // until one is at 1 HP; leaving the map or the server, or dying, loses it.
  struct Duel {
    int opponent = 0;
    int64_t nextHitMs = 0;  // a server player's next blow at its opponent
  };
  // Whether the id (a character or a server player) is taken by a duel or a trade.
  bool busy(int id) const;
  // Why a duel between a and b cannot start (null: it can): both there, on one map and zone, alive, free.
  const char* duelRefusal(int a, int b) const;
  void startDuel(int a, int b, ServerReply& rep, int selfId);
  // Ends the duel of the loser, if any: both are told, with the winner. What goes to selfId (the
  // character whose request this answers; 0 in the step) is in rep.self, the rest in rep.others.
  void endDuel(int loser, ServerReply& rep, int selfId);
  // Ends the duel of id when it cannot go on (gone, left the map, dead).
  void checkDuel(int id, ServerReply& rep, int selfId);
  ServerReply duelAttack(ServerCharacter& c, HostReader& r);
  void stepDuels(int64_t nowMs, ServerReply& rep);
  struct Fighter {  // where a duellist stands and how it is
    int map = -1, zone = -1, x = 0, y = 0, hp = 0, hpMax = 1;
    std::string name;
    bool online = false;
  };
  Fighter fighter(int id) const;
  // A hit of damage on the duellist target by attacker: never below 1 HP; told to the zone.
  void duelHit(int attacker, int target, int damage, int skillId, ServerReply& rep, int selfId);
  std::map<int, Duel> duels_;     // both ends of every duel, by id
  std::map<int, int> botHp_;      // a duelling server player's HP
  std::vector<int> duelScratch_;  // stepDuels' list of duellists
  // Trades (ServerWorldTrade.cpp): after a trade request was accepted, each side offers bag items
  // and Coin; once both confirmed the same revision of the offers, everything moves at once or
  // nothing does. Cancelling, leaving the map or the connection ends a trade with nothing moved.
  struct TradeSide {
    int charId = 0;
    const ServerBot* bot = nullptr;  // a server player, which holds no bag
    ServerTradeOffer offer;
    bool confirmed = false;
  };
  struct Trade {
    int id = 0;
    int revision = 1;  // one more at every change of an offer; a confirmation names the one it saw
    std::array<TradeSide, 2> sides;
  };
  ServerReply openTrade(ServerCharacter& c, int partnerId);
  Trade* tradeOf(int charId, int tradeId);
  ServerReply tradeOffer(ServerCharacter& c, HostReader& r);
  ServerReply tradeConfirm(ServerCharacter& c, HostReader& r);
  ServerReply tradeCancel(ServerCharacter& c, HostReader& r);
  // Ends charId's trade, if it has one, with nothing moved: both characters are told why.
  void endTradeOf(int charId, const std::string& why, ServerReply& rep);
  // Tells each character side (in rep: self for charId, others for the rest).
  void tellSides(const Trade& t, int selfId, ServerReply& rep, const std::function<ServerOut(int side)>& msg) const;
  // Why side s cannot give what it offers now; empty when it can.
  std::string offerProblem(const Trade& t, int s) const;
  ServerReply completeTrade(Trade& t, int selfId);
  void forgetTrade(const Trade& t);
  std::map<int, Trade> trades_;  // by id
  std::map<int, int> tradeOf_;   // character -> the id of its trade
  int nextTradeId_ = 1;

  // Captchas (ServerWorldCaptcha.cpp): the one open for a character, by the index of its picture in
  // the content, until it is answered right. It outlives a logout, so a new login shows it again.
  ServerOut setCaptcha(int charId);  // a new captcha with another picture than the one open: step 0
  std::optional<ServerOut> openCaptchaFor(int charId) const;
  // Every so many kills (the content's) a hunter is set a captcha, unless one is open.
  void captchaAfterKill(const ServerCharacter& c, ServerReply& rep);  // step 0 of the captcha open for charId
  ServerReply answerCaptcha(ServerCharacter& c, HostReader& r);
  std::map<int, size_t> captchas_;
  std::map<int, int> killsSinceCaptcha_;  // char id -> kills since its last captcha was set
  uint64_t captchaDraws_ = 0;             // captchas set so far; with the clock it picks the next picture

  ServerCombat combat_{content_};                // after content_, which it reads
  std::vector<ServerCharacter*> onlineScratch_;  // step's list of online characters
  std::vector<int> killedScratch_;               // step's characters killed
};
