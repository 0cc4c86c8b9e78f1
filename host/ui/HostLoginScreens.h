// The screens before the game: the splash shown while the client connects and logs in, and the
// server-list screen that the server chooser returns to and a lost connection leads back to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/ui/HostScreen.h"

// While the login waits in the please-wait, both screens show the layer's tips in it, a new one every
// kTipMs.
constexpr int64_t kTipMs = 2000;

class HostSplashScreen final : public HostScreen {
public:
  static HostSplashScreen& gI();
  void update() override;
  void paint(HostGraphics& g) override;
  std::string status;   // what the client is doing ("Đang kết nối"); set by the client
};

class HostServerListScreen final : public HostScreen, public HostActionListener {
public:
  static constexpr int ACT_LOGIN = 1, ACT_CHOOSE = 2;

  static HostServerListScreen& gI();
  // Shows the selected server with a login and a choose-server command.
  void switchToMe() override;
  void update() override;
  void paint(HostGraphics& g) override;
  void perform(int idAction, int p) override;

  std::string status;                          // a line under the server's name ("Mất kết nối …")
  static inline std::function<void()> onLogin;      // connect (again) to the selected server
};
