// ServerContent: the dev server's world as loaded from its JSON content files (maps, monsters,
// welfare, news, accounts, item effects and, when present, the client's item data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ServerItem {
  int templateId = 0;
  int quantity = 1;
  std::string info;
  std::string content;
  std::vector<std::pair<int, int>> options;  // (option id, parameter)

  bool operator==(const ServerItem&) const = default;
};

struct ServerExit {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;  // map px
  int toMap = -1;
  bool isEnter = false;
  bool isOffline = false;
  int minLevel = 0;                // a lower character may not pass
  std::vector<std::string> label;  // lines shown above the exit
  int transportSeconds = -1;       // >= 0: the trip goes by the transport scene
  int transportType = 0;           // 0 ship, 1 submarine
};

struct ServerNpc {
  int templateId = 0;
  int x = 0, y = 0;
  std::string name;
};

struct ServerMonsterSpawn {
  int mobId = 0;
  int templateId = 0;
  int x = 0, y = 0;
  bool isSuper = false;  // the template's flag, or a stronger one placed by the map
};

struct ServerGroundItem {
  int itemMapId = 0;
  ServerItem item;
  int x = 0, y = 0;
  int respawnSeconds = 60;
};

struct ServerMap {
  int id = 0;
  std::string name;
  int zones = 1;
  int zoneCapacity = 20;  // characters per zone
  int backgroundId = 0;
  int tilesWide = 0, tilesHigh = 0;
  std::vector<uint8_t> tileFlags;  // row-major
  int spawnX = 0, spawnY = 0;
  std::vector<ServerExit> exits;
  std::vector<ServerNpc> npcs;
  std::vector<ServerMonsterSpawn> monsters;
  std::vector<ServerGroundItem> items;

  int pixelWidth() const { return tilesWide * 24; }
  int pixelHeight() const { return tilesHigh * 24; }
};

// What a killed monster may leave on the ground: chance in percent per kill.
struct ServerDrop {
  int templateId = 0;
  int chancePercent = 100;
  int quantity = 1;
};

struct ServerMonsterTemplate {
  int templateId = 0;
  std::string name;
  int hp = 1;
  bool isSuper = false;
  int level = 1;
  int damage = 0;               // HP taken from a character per hit
  int attackRange = 0;          // px across and up or down within which it notices and hits; 0: never
  int attackIntervalMs = 2000;  // between two hits
  int respawnSeconds = 10;      // from its death until it stands again
  int exp = 0;                  // experience for the killer
  std::vector<ServerDrop> drops;
};

// A skill a character attacks with (skills.json).
struct ServerSkill {
  int templateId = 0;  // s8 on the wire
  std::string name;
  int damage = 1;
  int range = 0;  // px across and up or down
  int mpCost = 0;
  int cooldownMs = 1000;
  int minLevel = 1;  // characters below it do not know the skill
};

struct ServerMilestone {
  int id = 0;
  std::string name;
  int target = 0;   // free: progress to reach; purchase: price in Coin
  int8_t kind = 0;  // 0 or 2 free, other values purchase
  int limit = 1;    // purchases allowed; 0 = any number
  std::vector<ServerItem> items;

  bool isPurchase() const { return (static_cast<uint8_t>(kind) & 0xFD) != 0; }
};

struct ServerWelfareTab {
  std::string name;
  int maxTab = 0;
  int idTab = 0;
  std::string info;
  int action = 0;
  std::string tichLuy;   // "{progress}" stands for the player's progress
  std::string progress;  // what counts: level, loginDays, topUp, coinSpent, none
  std::vector<ServerMilestone> mocs;
};

struct ServerArticle {
  int id = 0;
  std::string title;
  std::string text;
};

// A boss of the announcements on the VIP chat: where it appears.
struct ServerBoss {
  std::string name;
  int map = 0;
  int zone = 0;
};

// Items one side of a trade offers at most (a server player's content too).
inline constexpr size_t kTradeItemsMax = 10;

// A player the server plays itself, so that a single client meets someone: it walks its route back
// and forth on one map and zone and says its lines in turn.
struct ServerBot {
  int charId = 0;
  std::string name;
  int race = 0, level = 1, hpMax = 100;
  int map = 0, zone = 0;
  std::vector<std::pair<int, int>> route;  // map px points, at least one; walked to the end and back
  int speedPx = 40;                        // px per second along the route
  std::vector<std::string> chat;           // said in turn
  int chatSeconds = 20;                    // between two lines
  std::string clan;                        // its clan's name; empty: none
  // What it sends to each character on its map and zone once, so long after the server started.
  struct Invite {
    int kind = 0;  // 0 clan, 1 duel, 2 trade
    int afterSeconds = 30;
  };
  std::vector<Invite> invites;
  // How it takes a player's duel challenge: accepts after acceptSeconds and fights back, a hit of
  // damage every intervalMs on an opponent within range px; without it, it declines every challenge.
  struct Duel {
    int acceptSeconds = 2;
    int damage = 40;
    int range = 80;
    int intervalMs = 1500;
  };
  std::optional<Duel> duel;
  // What it offers in a trade; it confirms once the other side has confirmed.
  bool trades = false;  // it takes a player's trade request (at once)
  std::vector<ServerItem> tradeItems;
  int64_t tradeCoin = 0;
  bool crowd = false;  // put on a map by the dev control's crowd, not read from players.json
};

// A captcha the server can set (captcha.json): the picture the client shows and the digits it shows.
struct ServerCaptcha {
  static constexpr size_t kDigits = 5;  // the client's captcha keys type this many digits
  std::string picture;                  // logical image path
  std::string answer;                   // kDigits ASCII digits
};

// The one clan of the world (clan.json): its name, and the members who have no account here, whose
// names the dev control's board postings use.
struct ServerClan {
  struct Member {
    int playerId = 0;
    std::string name;
    int role = 2;  // 0 leader (answers join requests), 1 deputy, 2 member
  };
  std::string name;
  std::vector<Member> members;
};

// The first steps of a new account (tutorial.json), done on one map in order; the server moves the
// character on when it has done a step.
struct ServerTutorial {
  struct Step {
    enum Kind { Npc, Say };
    Kind kind = Npc;
    int npcTemplateId = -1;  // Npc: the character stands beside this NPC of the tutorial's map
    std::string text;        // shown to the player while it is the step to do
  };
  int mainTaskId = 0;  // the task of a character in the tutorial: 0 or 1, below the client's gate
  int nextTaskId = 2;  // the task a finished tutorial leaves
  int map = 0;
  std::vector<Step> steps;  // empty: the content has no tutorial
  std::string doneText;     // shown when the last step is done

  bool present() const { return !steps.empty(); }
};

struct ServerItemEffect {
  int templateId = 0;
  int hpPercent = 0;  // of the maximum, restored on use
  int mpPercent = 0;
};

struct ServerCharacter {
  int charId = 0;
  std::string name;
  int race = 0;
  int level = 1;
  int mainTaskId = 2;
  int hp = 100, hpMax = 100, mp = 100, mpMax = 100;
  int64_t gem = 0, gemLocked = 0, coin = 0;
  int64_t topUp = 0;      // Coin topped up, for the accumulation tab
  int64_t coinSpent = 0;  // Coin spent on welfare purchases
  int map = 0, zone = 0, x = 0, y = 0;
  int bagSize = 20;
  std::vector<std::optional<ServerItem>> bag;  // bagSize slots
  std::map<std::pair<int, int>, int> claimed;  // (tab id, milestone id) -> times received or bought
  int loginDays = 0;
  int64_t lastLoginDay = -1;  // days since the Unix epoch (UTC)
  int treeBeans = 3;          // beans on the magic tree at treeGrownAtMs
  int64_t treeGrownAtMs = 0;  // when treeBeans was counted; the tree grows from there
  int capsuleReturnMap = -1;  // the map a capsule last left from; -1 none
  int64_t exp = 0;            // experience gathered towards the next level
  int clanRole = -1;          // in the world's clan: 0 leader, 1 deputy, 2 member; -1 not a member
  int tutorialStep = 0;       // the tutorial's step to do, while mainTaskId is the tutorial's
};

struct ServerAccount {
  std::string name;
  std::string passwordHash;  // libsodium pwhash string; empty until a setting provides it
  bool passwordFromSetting = false;
  ServerCharacter character;
};

struct ServerContent {
  std::map<int, ServerMap> maps;
  std::map<int, ServerMonsterTemplate> monsters;
  std::vector<ServerWelfareTab> welfare;
  std::vector<ServerArticle> news;
  std::vector<ServerAccount> accounts;
  std::map<int, ServerItemEffect> effects;
  std::map<int, std::string> itemNames;  // from items.json when present
  std::vector<int> capsuleMaps;          // maps a capsule's list offers (maps.json "capsuleMaps")
  std::vector<int> capsuleItems;         // item templates that are capsules (maps.json capsule item ids)
  std::vector<ServerBoss> bosses;        // announced in turn on the VIP chat (monsters.json "bosses")
  // The magic tree at home (maps.json "magicTree"): what it bears, how many, how fast.
  int treeBeanItem = -1;  // item template of its beans; -1: no tree
  int treeMaxBeans = 5;
  int treeGrowSeconds = 60;  // per bean
  // Fights (skills.json, monsters.json): the skills in file order, the experience each level needs.
  std::vector<ServerSkill> skills;
  std::vector<ServerBot> bots;                  // players.json "players"
  ServerClan clan;                              // clan.json
  ServerTutorial tutorial;                      // tutorial.json; an account without a mainTaskId starts it
  std::vector<ServerCaptcha> captchas;          // captcha.json "pictures"; none: no captcha can be set
  int captchaEveryKills = 0;                    // captcha.json "everyKills": a hunter meets one that often; 0 never
  std::vector<int64_t> expToNext;               // [level - 1]: experience from that level to the next; the last repeats
  int hpPerLevel = 0, mpPerLevel = 0;           // maximum HP and MP a level adds
  int superHpTimes = 10, superDamageTimes = 3;  // a map's super spawn of an ordinary template
  int dropOwnSeconds = 15;                      // a drop belongs to its killer this long, then to anyone
  int dropLifeSeconds = 60;                     // a drop lies on the ground this long

  bool isCapsule(int templateId) const;

  // The files of a content folder, each read by load (the fuzz target and its seeds use the same list).
  static constexpr const char* kFiles[] = {"maps.json",     "monsters.json", "welfare.json",  "news.json",
                                           "accounts.json", "effects.json",  "items.json",    "skills.json",
                                           "players.json",  "clan.json",     "tutorial.json", "captcha.json"};

  // Reads every file of dir. A missing optional file (items.json, effects.json) is logged and
  // skipped; a missing or malformed required file, or content that breaks a limit of the wire
  // format, is an error: the text is returned and nothing is half loaded.
  static std::optional<ServerContent> load(const std::string& dir, std::string& error);
  // Builds the content from JSON texts by file name (tests); same checks as load.
  static std::optional<ServerContent> fromTexts(const std::map<std::string, std::string>& files, std::string& error);

  int milestoneCount() const;
  // The milestone with global index g (the position across all tabs) and its tab; null when none.
  const ServerMilestone* milestone(int g, const ServerWelfareTab** tab = nullptr) const;
  std::string itemName(int templateId) const;
  const ServerSkill* skill(int templateId) const;
  // Experience that a character of this level needs for the next one; 0 when the content has no levels.
  int64_t expForNext(int level) const;
};
