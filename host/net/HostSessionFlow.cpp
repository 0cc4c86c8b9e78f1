// The session flow: connection, login, the game screen, loss and server change.
#include "host/net/HostSessionFlow.h"

#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/game/HostTrade.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostSession.h"
#include "host/net/HostTcpConnection.h"
#include "host/platform/HostSettingsStore.h"
#include "host/ui/HostLoginScreens.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostLog.h"

HostSessionFlow::HostSessionFlow(HostTcpConnection& connection, std::string account, std::string password)
    : connection_(connection), account_(std::move(account)), password_(std::move(password)) {
  HostSession::connection = &connection_;
  connection_.onConnected = [this] { onConnected(); };
  connection_.onLost = [this](const std::string& reason) { onLost(reason); };
  HostGameMessages::onMapEntered = [this] {
    // The character's settings load once its bag is known, before its first frame on the map.
    HostSettingsStore::useAccount(account_);
    HostServerListScreen::gI().status.clear();
    if (HostCanvas::currentScreen != HostGameScreen::instance) HostGameScreen::gI().switchToMe();
  };
  HostGameMessages::onLoginRefused = [this](const std::string& text) {
    refused_ = true;
    // The server may have closed before its refusal was read: the retry already planned is cancelled.
    if (connection_.state() == HostTcpConnection::State::Lost) connection_.close();
    HostCanvas::showOkDialog(text);
  };
  HostServerListScreen::onLogin = [this] {
    refused_ = false;
    HostServerListScreen::gI().status = HostTexts::get(HostTextId::CONNECTING);
    connection_.reconnect();
  };
  HostServerList::onSelectServer = [this] { onSelectServer(); };
}

HostSessionFlow::~HostSessionFlow() {
  connection_.onConnected = nullptr;
  connection_.onLost = nullptr;
  HostGameMessages::onMapEntered = nullptr;
  HostGameMessages::onLoginRefused = nullptr;
  HostServerListScreen::onLogin = nullptr;
  HostServerList::onSelectServer = nullptr;
  if (HostSession::connection == &connection_) HostSession::connection = nullptr;
}

void HostSessionFlow::start(const std::string& host, uint16_t port) {
  host_ = host;
  port_ = port;
  showSplash();
  connection_.connect(host_, port_);
}

void HostSessionFlow::showSplash() {
  HostGameScreen::gI();
  HostServerListScreen::gI();
  HostSplashScreen::gI().status = HostTexts::get(HostTextId::CONNECTING);
  HostSplashScreen::gI().switchToMe();
}

HostSessionFlow::Login HostSessionFlow::loginState(std::string& reason) {
  if (HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance) return Login::Done;
  if (!HostGameMessages::loginError.empty()) {
    reason = HostGameMessages::loginError;
    return Login::Refused;
  }
  return Login::Waiting;
}

void HostSessionFlow::onConnected() {
  HostLog::info("connected to " + host_ + ":" + std::to_string(port_));
  HostCanvas::closeDialog();
  HostSplashScreen::gI().status = HostTexts::get(HostTextId::PLEASEWAIT);
  HostGameMessages::loginError.clear();
  HostGameMessages::sendLogin(account_, password_);
  HostCanvas::showPleaseWait();
}

// A lost connection is told to the player, who is taken back to the server list; the connection
// retries by itself with its backoff, and the login button tries at once.
void HostSessionFlow::onLost(const std::string& reason) {
  HostLog::warn("connection lost: " + reason);
  HostGameMessages::loggedIn = false;
  // The server ends a trade with the connection; its window goes with it.
  HostTrade::reset();
  // A refused login is not tried again by itself: the same password would only add failures, which
  // the server counts against the account. The player's login button tries again.
  if (refused_) connection_.close();
  HostServerListScreen& list = HostServerListScreen::gI();
  list.status = HostTexts::get(HostTextId::LOST_CONNECTION);
  if (HostCanvas::currentScreen != &list) list.switchToMe();
  HostCanvas::showOkDialog(HostTexts::get(HostTextId::LOST_CONNECTION));
}

// A server chosen in the chooser: connect there (the list screen shows the attempt).
void HostSessionFlow::onSelectServer() {
  size_t i = static_cast<size_t>(HostServerList::selectedIndex);
  if (i >= HostServerList::addresses.size() || i >= HostServerList::ports.size()) return;
  host_ = HostServerList::addresses[i];
  port_ = static_cast<uint16_t>(HostServerList::ports[i]);
  HostServerListScreen::gI().status = HostTexts::get(HostTextId::CONNECTING);
  refused_ = false;
  // Closing is the logout: the player is in play again only once the new server has sent the player.
  HostGameMessages::loggedIn = false;
  HostGameMessages::loginError.clear();
  connection_.close();
  connection_.connect(host_, port_);
}
