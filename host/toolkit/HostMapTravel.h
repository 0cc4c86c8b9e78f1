// The map-travel engine: finds a way through the map graph and follows it map after map, through the
// current map's exits and, where one shortens the way, a capsule item and the list the server sends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HostMessage;

// Flags that the engine and the travel front end share; the front end names them as its own.
struct HostTravelFlags {
  bool isXmapRunning = false;
  bool isMapTransAsXmap = false;
  bool isShowPanelMapTrans = true;
  bool isUseCapsuleNormal = true;
  bool isUseCapsuleVip = true;
  int idMapCapsuleReturn = -1;
};

// The world as the engine knows it: plain data, so a description file or the server's messages can
// fill it. Exits are destination map ids in the order of the map's exits.
struct HostWorldMap {
  int id = -1;
  std::string name;
  std::vector<int> exits;
};

struct HostWorld {
  std::vector<HostWorldMap> maps;
  std::vector<int> capsuleMaps;  // maps the capsule's list offers
  int capsuleVipItemId = -1;     // item template ids of the capsules; -1 none
  int capsuleNormalItemId = -1;
  int beanItemId = -1;  // the item template of the magic tree's beans ("magicTree" "beanItemId"); -1 none

  // {"maps":[{"id":1,"name":"...","exits":[2,3]}],"capsuleMaps":[1],"capsuleVipItemId":n,
  // "capsuleNormalItemId":n,"magicTree":{"beanItemId":n}}; an exit may also be an object {"to":2,...}. None when the
  // text is no such document; bad entries are logged and skipped.
  static std::optional<HostWorld> fromJson(std::string_view json);
};

// The engine's map data: the graph built from the world, and the capsule list being awaited.
struct HostMapTravelData {
  bool isLoading = false;  // the map graph is being built, or a capsule's list awaited
  void update();           // advances the build
  // The map id of a destination entry "name [id]": the text after the first "[" without "]".
  static int mapIdFromPanel(const std::string& entry);

  HostWorld world;
  bool worldPending = false;                // set by setWorld; the graph is rebuilt
  std::unordered_map<int, size_t> indexOf;  // map id -> index in world.maps
  bool waitingCapsuleList = false;          // a capsule was used; its list is awaited
  int64_t capsuleUsedAtMs = 0;
  bool capsuleListReady = false;    // capsuleEntries holds a fresh list
  std::vector<int> capsuleEntries;  // map ids of the list's entries (-1 unknown)
  void beginCapsuleWait();
  int mapIdOfName(const std::string& name) const;  // -1 when the world has no such map
};

class HostMapTravel {
 public:
  static constexpr const char* kNoWayText = "Không thể tìm thấy đường đi";
  static constexpr const char* kReturnEntryPrefix = "Về chỗ cũ: ";
  static constexpr int64_t kMapChangeTimeoutMs = 5000;  // a refused step is tried again after this
  // A change that nothing answered on a live login: the journey gives up after this rather than ask
  // twice. Longer than the connection's stall bound, so that a server that sends nothing at all is
  // reconnected first and the journey goes on over the new login.
  static constexpr int64_t kMapChangeGiveUpMs = 30'000;
  // The server's answers to a map change, and to a capsule list's choice, that it does not take. Only
  // one of these, or a new login, tells that the step's request is done with; any other byte may come
  // before the answer to it, which is still on its way.
  static constexpr std::array<std::string_view, 3> kRefusalTexts = {
      "Bạn cần đứng ở cổng để chuyển bản đồ", "Bạn chưa thể đến khu vực này", "Bạn đã bị hạ gục, hãy về nhà"};
  static constexpr std::array<std::string_view, 4> kCapsuleRefusalTexts = {
      "Bạn chưa mở danh sách dịch chuyển", "Yêu cầu không hợp lệ", "Không có vật phẩm ở ô này",
      "Bạn đã bị hạ gục, hãy về nhà"};
  static constexpr int64_t kCapsuleListTimeoutMs = 5000;  // the capsule's list is given up after this
  // Map changes in a row that leave the character where it was (refused or unanswered) before the
  // journey gives up with kNoWayText: a refused exit would otherwise be tried forever.
  static constexpr int kMaxFailedChanges = 3;

  static void update();  // one step of the journey
  // Every info line the server sends; a refusal marks the step being waited for as answered.
  static void onServerInfo(std::string_view text);
  static void finish();  // ends the journey and forgets its way
  static void startRunToMap(int id);
  static void saveCapsuleReturnMap();

  // Installs the world; the graph is built by the next data.update().
  static void setWorld(HostWorld world);
  // Shows the engine's destination list ("name [id]" per map) on the map-transport page.
  static void showDestinations();
  // Reads the server's map-transport list (-91: u8 count, then count texts) into the side panel.
  // A truncated message throws (the dispatcher logs it) and leaves the panel's list as it was.
  static void storeMapTransList(HostMessage& msg);

  // The way from one map to another over exits only (both ends included); empty when there is none.
  static std::vector<int> findWay(int from, int to);

  using Data = HostMapTravelData;
  static inline Data data;
  static inline HostTravelFlags flags;
  static inline int destination = -1;

 private:
  static bool useCapsuleIfShorter(int here, size_t walkLength);
  static void resetJourney();
  static void awaitStep(int here, int64_t now);  // the step's request has gone out
  static inline int waitFromMap_ = -1;           // the map a change was asked from; -1 none
  static inline int64_t waitSinceMs_ = 0;
  static inline uint64_t waitLogin_ = 0;       // HostGameMessages::logins when the step was asked
  static inline bool waitRefused_ = false;     // a refusal line came since; set by onServerInfo
  static inline int capsuleTarget_ = -1;       // the map wanted from the capsule's list
  static inline bool capsuleRefused_ = false;  // the list did not offer it: walk for this journey
  static inline bool stepWasCapsule_ = false;  // the step being waited for was a capsule choice
  static inline int failedChanges_ = 0;        // map changes in a row that did not move the character
};
