// GameServer: the dev game server: accepts clients on a TCP port, runs the sessions on a pool of
// network threads (one per core at most), routes messages between them and saves the world.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerLoginLimits.h"
#include "server/ServerWorld.h"

struct ServerOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 14445;          // 0: any free port (tests)
  int threads = 0;                // 0: one per core; never more than the cores
  std::string savePath;           // empty: the state lives in memory only
  int64_t saveIntervalMs = 5000;  // how often a changed state is written
  size_t maxSessions = 1000;
  size_t maxQueuedBytes = 8u << 20;  // per client; a client that reads no faster is dropped
  int maxLoginFailures = 3;          // per connection, then it is closed
  ServerLoginPolicy loginLimits;     // failures across connections, per (address, account) and per address
  size_t maxAccountBytes = 64;
  size_t maxPasswordBytes = 256;
  bool devControl = false;     // accept control requests (-120) from loopback peers
  int64_t bossIntervalMs = 0;  // a boss line on the VIP chat this often; 0: none
  int64_t combatStepMs = 100;  // how often monsters act (ServerWorld::step); 0: never (tests step by hand)
};

class ServerSession;

class GameServer {
 public:
  GameServer(ServerContent content, ServerOptions options, ServerWorld::Clock clock = {});
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;
  ~GameServer();

  // Loads the save file (when set), binds and starts the threads. False with the reason on failure.
  bool start(std::string& error);
  // Closes every client, stops the threads and writes the save file. Safe to call twice.
  void stop();
  uint16_t port() const { return boundPort_; }
  size_t sessionCount() const;
  int threadCount() const { return static_cast<int>(threads_.size()); }
  ServerWorld& world() { return *world_; }
  const ServerOptions& options() const { return options_; }
  // Writes the state now when it changed; false with the reason when writing failed.
  bool saveNow(std::string& error);
  // Runs one dev control command (ServerWorld::control) for charId and delivers what it sends; the
  // embedded server's in-process entry. False with the reason in reply when the command failed.
  bool control(const std::string& words, int charId, std::string& reply);
  // Runs for every session's messages: sends reply through deliver and to the given session.
  void apply(ServerReply&& reply);

  // For the sessions (any thread).
  void deliver(int charId, const ServerOut& msg);
  // Puts the account's character in the world and makes session its holder, as one step against a
  // release: an old session that ends meanwhile cannot take the new one's character out. old is the
  // session that held it before, if any (the caller closes it).
  std::optional<ServerWorld::Entry> enterAndBind(const std::string& account,
                                                 const std::shared_ptr<ServerSession>& session,
                                                 std::shared_ptr<ServerSession>& old);
  // Releases charId when session still holds it, and takes the character out of the world.
  void releaseCharacter(int charId, const ServerSession* session);
  void sessionEnded(const ServerSession* session);
  // Failed logins across connections, on the world's clock.
  ServerLoginLimits& loginLimits() { return loginLimits_; }
  // How long each combat step took (the world's step and handing its messages to the sessions), oldest
  // first, since the last call; the latest kStepTimesKept at most. For the benchmarks: the step holds the
  // world's lock, so every request waits while it runs.
  struct StepTime {
    int64_t wallUs = 0;  // µs of the steady clock
    int64_t cpuUs = 0;   // µs of its thread's CPU time: the rest of wallUs is waiting for locks or a core
  };
  std::vector<StepTime> takeCombatStepTimes();
  static constexpr size_t kStepTimesKept = 4096;

 private:
  struct Net;
  void acceptNext();
  void scheduleSave();
  void scheduleBoss();
  void scheduleCombat();

  ServerOptions options_;
  std::unique_ptr<ServerWorld> world_;
  std::unique_ptr<Net> net_;
  std::vector<std::thread> threads_;
  uint16_t boundPort_ = 0;
  std::atomic<bool> running_{false};  // read by the timers' handlers on the strand

  mutable std::mutex mutex_;
  bool stopping_ = false;  // under mutex_: no more sessions are taken
  std::map<const ServerSession*, std::shared_ptr<ServerSession>> sessions_;
  std::map<int, std::weak_ptr<ServerSession>> byChar_;
  std::mutex saveMutex_;
  std::mutex stepTimesMutex_;
  std::vector<StepTime> stepTimes_;  // a ring of kStepTimesKept from stepTimesNext_; under stepTimesMutex_
  size_t stepTimesNext_ = 0;
  size_t stepTimesCount_ = 0;
  ServerLoginLimits loginLimits_;
};
