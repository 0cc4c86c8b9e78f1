// The dev game server's listener, thread pool, routing and saving.
#include "server/GameServer.h"

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <ctime>
#include <unordered_map>

#include "host/net/HostFrame.h"
#include "host/util/HostLog.h"
#include "server/ServerPassword.h"
#include "server/ServerSave.h"
#include "server/ServerSession.h"
#include "server/ServerTexts.h"

namespace {

// The CPU time of the calling thread.
int64_t threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1'000'000 + t.tv_nsec / 1000;
}

}  // namespace

struct GameServer::Net {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  // The acceptor and the save timer share one strand, so stop() closing them never races a handler.
  asio::strand<asio::io_context::executor_type> strand{asio::make_strand(io)};
  asio::ip::tcp::acceptor acceptor{strand};
  asio::steady_timer saveTimer{strand};
  asio::steady_timer bossTimer{strand};
  asio::steady_timer combatTimer{strand};
};

GameServer::GameServer(ServerContent content, ServerOptions options, ServerWorld::Clock clock)
    : options_(std::move(options)),
      world_(std::make_unique<ServerWorld>(std::move(content), std::move(clock))),
      net_(std::make_unique<Net>()),
      loginLimits_(options_.loginLimits) {
  stepTimes_.resize(kStepTimesKept);
}

GameServer::~GameServer() { stop(); }

bool GameServer::start(std::string& error) {
  if (running_) return true;
  if (!ServerPassword::init()) {
    error = "libsodium cannot start";
    return false;
  }
  if (!options_.savePath.empty()) {
    std::string e;
    ServerSave::removeStaleTemps(options_.savePath);
    if (auto saved = ServerSave::read(options_.savePath, e)) {
      if (e.empty() && world_->loadState(*saved, e)) {
        HostLog::info("state loaded from " + options_.savePath);
      } else {
        // Kept aside so that the next save does not destroy what may still be recovered by hand.
        std::string why;
        if (!ServerSave::keepAside(options_.savePath, why)) {
          error = "save file " + options_.savePath + " unusable (" + e + ") and " + why;
          return false;
        }
        HostLog::error("save file " + options_.savePath + " is damaged (" + e + "); kept as " + options_.savePath +
                       ".damaged, the server starts from the content's fresh state");
      }
    }
  }
  asio::error_code ec;
  auto address = asio::ip::make_address(options_.bind, ec);
  if (ec) {
    error = "bad bind address \"" + options_.bind + "\": " + ec.message();
    return false;
  }
  asio::ip::tcp::endpoint ep(address, options_.port);
  auto& acc = net_->acceptor;
  acc.open(ep.protocol(), ec);
  if (!ec) acc.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acc.bind(ep, ec);
  if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " + ec.message();
    acc.close(ec);
    return false;
  }
  boundPort_ = acc.local_endpoint().port();
  running_ = true;
  stopping_ = false;
  acceptNext();
  scheduleSave();
  scheduleBoss();
  scheduleCombat();
  int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int n = options_.threads > 0 ? std::min(options_.threads, cores) : cores;
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { net_->io.run(); });
  HostLog::info("server listening on " + options_.bind + ":" + std::to_string(boundPort_) + " with " +
                std::to_string(n) + " threads");
  return true;
}

void GameServer::acceptNext() {
  net_->acceptor.async_accept(asio::make_strand(net_->io), [this](const asio::error_code& ec, asio::ip::tcp::socket s) {
    if (ec == asio::error::operation_aborted || !net_->acceptor.is_open()) return;
    if (!ec) {
      std::shared_ptr<ServerSession> session;
      {
        // Under the lock that stop() takes, so no session slips in after stop() gathered them.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (sessions_.size() < options_.maxSessions) {
          session = std::make_shared<ServerSession>(*this, std::move(s));
          sessions_[session.get()] = session;
        }
      }
      if (session) {
        session->start();
      } else {
        HostLog::warn("connection refused: " + std::to_string(options_.maxSessions) + " clients already");
        // A few bytes fit any fresh socket's buffer, so this tells the player why without waiting.
        asio::error_code ignored;
        s.non_blocking(true, ignored);
        std::vector<uint8_t> bye;
        ServerOut full = ServerMessages::loginFailed(ServerTexts::SERVER_FULL);
        HostFrame::encode(full.cmd, full.payload, bye);
        asio::write(s, asio::buffer(bye), ignored);
        s.close(ignored);
      }
    } else {
      HostLog::warn("accept failed: " + ec.message());
    }
    acceptNext();
  });
}

void GameServer::scheduleSave() {
  if (options_.savePath.empty()) return;
  net_->saveTimer.expires_after(std::chrono::milliseconds(options_.saveIntervalMs));
  net_->saveTimer.async_wait([this](const asio::error_code& ec) {
    // A wait that ended just before stop() cancelled it must not start another one.
    if (ec || !running_) return;
    std::string e;
    if (!saveNow(e)) HostLog::error("saving failed: " + e);
    scheduleSave();
  });
}

void GameServer::scheduleBoss() {
  if (options_.bossIntervalMs <= 0) return;
  net_->bossTimer.expires_after(std::chrono::milliseconds(options_.bossIntervalMs));
  net_->bossTimer.async_wait([this](const asio::error_code& ec) {
    // A wait that ended just before stop() cancelled it must not start another one.
    if (ec || !running_) return;
    std::string line = world_->nextBossLine();
    if (!line.empty()) apply(world_->vipToAll(line));
    scheduleBoss();
  });
}

void GameServer::scheduleCombat() {
  if (options_.combatStepMs <= 0) return;
  net_->combatTimer.expires_after(std::chrono::milliseconds(options_.combatStepMs));
  net_->combatTimer.async_wait([this](const asio::error_code& ec) {
    // A wait that ended just before stop() cancelled it must not start another one.
    if (ec || !running_) return;
    const auto begin = std::chrono::steady_clock::now();
    const int64_t cpuBegin = threadCpuMicros();
    apply(world_->step());
    const StepTime took{
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count(),
        threadCpuMicros() - cpuBegin};
    {
      std::lock_guard lock(stepTimesMutex_);
      stepTimes_[stepTimesNext_] = took;
      stepTimesNext_ = (stepTimesNext_ + 1) % kStepTimesKept;
      stepTimesCount_ = std::min(stepTimesCount_ + 1, kStepTimesKept);
    }
    scheduleCombat();
  });
}

void GameServer::apply(ServerReply&& reply) {
  if (reply.others.empty()) return;
  // One look-up under the lock for the whole reply and one hand-over per session however many messages
  // it gets: a combat step sends a few hundred at once, and every lock and post taken apart is one
  // more wait behind the sessions' threads.
  std::vector<std::pair<std::shared_ptr<ServerSession>, std::vector<ServerOut>>> batches;
  std::unordered_map<int, size_t> batchOf;  // charId -> index in batches
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, m] : reply.others) {
      auto known = batchOf.find(id);
      if (known == batchOf.end()) {
        auto it = byChar_.find(id);
        std::shared_ptr<ServerSession> s = it == byChar_.end() ? nullptr : it->second.lock();
        if (!s) continue;
        known = batchOf.emplace(id, batches.size()).first;
        batches.emplace_back(std::move(s), std::vector<ServerOut>{});
      }
      batches[known->second].second.push_back(std::move(m));
    }
  }
  for (auto& [session, msgs] : batches) {
    if (msgs.size() == 1)
      session->send(std::move(msgs.front()));
    else
      session->send(std::move(msgs));
  }
}

bool GameServer::control(const std::string& words, int charId, std::string& reply) {
  ServerWorld::ControlResult r = world_->control(charId, words);
  reply = r.reply;
  if (!r.ok) {
    HostLog::warn("dev control \"" + words.substr(0, 200) + "\" refused: " + r.reply);
    return false;
  }
  HostLog::info("dev control: " + r.reply);
  for (auto& m : r.out.self) deliver(charId, m);
  apply(std::move(r.out));
  return true;
}

bool GameServer::saveNow(std::string& error) {
  if (options_.savePath.empty()) return true;
  std::lock_guard lock(saveMutex_);
  if (!world_->takeDirty()) return true;
  if (ServerSave::write(options_.savePath, world_->saveState(), error)) return true;
  // Try again at the next turn instead of losing the change.
  world_->markDirty();
  return false;
}

void GameServer::stop() {
  if (!running_) return;
  running_ = false;
  asio::post(net_->strand, [this] {
    asio::error_code ignored;
    net_->acceptor.close(ignored);
    net_->saveTimer.cancel();
    net_->bossTimer.cancel();
    net_->combatTimer.cancel();
  });
  std::vector<std::shared_ptr<ServerSession>> all;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [p, s] : sessions_) all.push_back(s);
  }
  for (auto& s : all) s->close("server stopping");
  net_->work.reset();
  for (auto& t : threads_) t.join();
  threads_.clear();
  {
    std::lock_guard lock(mutex_);
    sessions_.clear();
    byChar_.clear();
  }
  std::string e;
  if (!saveNow(e)) HostLog::error("final save failed: " + e);
  HostLog::info("server stopped");
}

std::vector<GameServer::StepTime> GameServer::takeCombatStepTimes() {
  std::lock_guard lock(stepTimesMutex_);
  std::vector<StepTime> out;
  out.reserve(stepTimesCount_);
  for (size_t i = 0; i < stepTimesCount_; ++i)
    out.push_back(stepTimes_[(stepTimesNext_ + kStepTimesKept - stepTimesCount_ + i) % kStepTimesKept]);
  stepTimesCount_ = 0;
  return out;
}

size_t GameServer::sessionCount() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void GameServer::deliver(int charId, const ServerOut& msg) {
  std::shared_ptr<ServerSession> s;
  {
    std::lock_guard lock(mutex_);
    auto it = byChar_.find(charId);
    if (it != byChar_.end()) s = it->second.lock();
  }
  if (s) s->send(msg);
}

std::optional<ServerWorld::Entry> GameServer::enterAndBind(const std::string& account,
                                                           const std::shared_ptr<ServerSession>& session,
                                                           std::shared_ptr<ServerSession>& old) {
  // The world's lock is taken inside this one, here as in releaseCharacter.
  std::lock_guard lock(mutex_);
  auto entry = world_->enter(account);
  if (!entry) return entry;
  auto& slot = byChar_[entry->charId];
  old = slot.lock();
  if (old == session) old.reset();
  slot = session;
  return entry;
}

void GameServer::releaseCharacter(int charId, const ServerSession* session) {
  ServerReply left;
  {
    // The check and the leave are one step: a login between them would be left out of the world.
    std::lock_guard lock(mutex_);
    auto it = byChar_.find(charId);
    if (it == byChar_.end()) return;
    auto held = it->second.lock();
    if (held && held.get() != session) return;  // a newer login holds the character
    byChar_.erase(it);
    left = world_->leave(charId);
  }
  apply(std::move(left));
}

void GameServer::sessionEnded(const ServerSession* session) {
  std::lock_guard lock(mutex_);
  sessions_.erase(session);
}
