// ServerSession: one connected client of the dev server: reads its frames, checks its login and
// answers its requests through the world; writes are queued and bounded.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/net/HostFrame.h"
#include "server/ServerMessages.h"

class GameServer;

class ServerSession : public std::enable_shared_from_this<ServerSession> {
 public:
  ServerSession(GameServer& server, asio::ip::tcp::socket socket);

  void start();
  // Any thread: queues one message for this client.
  void send(ServerOut msg);
  // Any thread: queues these messages for this client, in their order, with one hand-over to its strand.
  void send(std::vector<ServerOut> msgs);
  // Any thread: ends the session; with a farewell text, that text goes out first.
  void close(const std::string& reason, const std::string& farewell = {});
  int charId() const { return charId_.load(); }

 private:
  void readNext();
  void onMessage(HostMessage& msg);
  void login(HostMessage& msg);
  void devControl(HostMessage& msg);
  void apply(struct ServerReply&& reply, int8_t cmd);
  void queue(const ServerOut& msg);
  void writeNext();
  void shutdown(const std::string& reason);

  GameServer& server_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer retry_;
  std::string peer_;
  std::string address_;    // the peer's address without its port: login failures count by it
  bool loopback_ = false;  // the peer is on this machine
  HostFrameReader frames_;
  std::array<uint8_t, 16 * 1024> readBuf_{};
  std::vector<HostMessagePtr> received_;
  std::deque<std::vector<uint8_t>> out_;
  size_t outBytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;  // no more reading; close once the queue is written
  bool closed_ = false;
  std::atomic<int> charId_{0};  // 0 until logged in; written on the session strand
  uint64_t ticket_ = 0;         // the login's (ServerWorld::Entry::ticket); set before charId_
  int loginFailures_ = 0;
};
