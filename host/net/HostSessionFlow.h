// HostSessionFlow: the host's own course of a session with the game server. It connects and logs in,
// shows the game screen once the first map has arrived, takes the player back to the server list
// when the connection is lost (the connection retries by itself), logs in again from the list's
// button, and connects to the server picked in the chooser.
#pragma once

#include <cstdint>
#include <string>

class HostTcpConnection;

class HostSessionFlow {
 public:
  // The flow drives connection (not owned) for this account until it is destroyed.
  HostSessionFlow(HostTcpConnection& connection, std::string account, std::string password);
  ~HostSessionFlow();
  HostSessionFlow(const HostSessionFlow&) = delete;
  HostSessionFlow& operator=(const HostSessionFlow&) = delete;

  // Shows the splash screen and starts connecting to host:port.
  void start(const std::string& host, uint16_t port);
  // The splash screen alone (a replayed session: its connection's events come from the recording).
  void showSplash();

  enum class Login { Waiting, Done, Refused };
  // Where the login stands: done once the player's record has come and the game screen shows;
  // refused with the server's text in reason.
  static Login loginState(std::string& reason);

  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }

 private:
  void onConnected();
  void onLost(const std::string& reason);
  void onSelectServer();
  HostTcpConnection& connection_;
  std::string account_, password_;
  std::string host_;  // the server played on: the last one connected to or chosen
  uint16_t port_ = 0;
  bool refused_ = false;  // the server refused the last login; set by onLoginRefused, cleared by a new choice
};
