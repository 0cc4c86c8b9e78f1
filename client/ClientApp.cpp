// The torvane client: platform loop, frame pacing, scripts, trace, and the connection.
//
// [SECTION] Parts of a running client
// [SECTION] Set-up
// [SECTION] Events
// [SECTION] Frames and the run loop
// [SECTION] Script driver
#include "client/ClientApp.h"

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>

#include "client/ClientSettings.h"
#include "client/FrameOverlay.h"
#include "client/ReplayConnection.h"
#include "client/SessionRecorder.h"
#include "client/TraceBackend.h"
#include "client/Wiring.h"
#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostInput.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/net/HostSession.h"
#include "host/net/HostSessionFlow.h"
#include "host/net/HostTcpConnection.h"
#include "host/platform/HostEntry.h"
#include "host/platform/HostInstall.h"
#include "host/platform/HostRecordStore.h"
#include "host/platform/HostSettingsStore.h"
#include "host/sdl/SdlBackend.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostToolkitSettings.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostLoginScreens.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"
#include "host/util/HostRandom.h"
#include "screens/ServerScr.h"
#include "server/GameServer.h"
#include "server/ServerPassword.h"

#ifndef TORVANE_SERVER_CONTENT_DIR
#define TORVANE_SERVER_CONTENT_DIR "server/content"
#endif

namespace {

// An installed client reads the content beside its art under <prefix>/share/torvane; one run from the
// build tree reads the source tree's.
std::string contentDir() {
  std::filesystem::path share = HostInstall::shareDir();
  return share.empty() ? std::string(TORVANE_SERVER_CONTENT_DIR) : (share / "content").string();
}

struct LoadedServerContent {
  std::optional<ServerContent> content;
  std::string error;  // why there is none
};

LoadedServerContent readServerContent() {
  LoadedServerContent out;
  out.content = ServerContent::load(contentDir(), out.error);
  return out;
}

}  // namespace

// [SECTION] Parts of a running client
struct ClientApp::Impl {
  std::unique_ptr<SdlBackend> sdl;
  std::unique_ptr<TraceBackend> trace;
  std::FILE* traceFile = nullptr;
  std::unique_ptr<HostGraphics> g;
  std::unique_ptr<HostEntry> entry;  // the engine entry: every frame and pointer event goes through it
  HostPanel panel;
  struct Embedded {
    int listIndex = 0;  // the server list entry it serves
    std::unique_ptr<GameServer> server;
  };
  std::vector<Embedded> servers;  // the embedded dev servers, when no --server was given
  // Their content, read on a thread of its own while the renderer and the client's content start.
  std::future<LoadedServerContent> serverContent;
  std::unique_ptr<HostTcpConnection> connection;
  std::unique_ptr<HostSessionFlow> session;  // after the connection it drives, so it goes first
  std::string account, password;
  HostVirtualClock* virtualClock = nullptr;
  int64_t clockStartMs = 0;
  // Headless, the embedded server's clock: the virtual clock's time, copied here each frame because the
  // server reads it on its own threads.
  std::atomic<int64_t> serverClockMs{0};
  int64_t framesRun = 0;
  bool quit = false;
  bool textInput = false;
  FrameOverlay overlay;
  SessionRecorder recorder;
  bool replay = false;  // a recorded session without a server: its script brings the messages
  ReplayConnection replayConnection;
  int64_t clockOverrideMs = -1;  // a replay of a window's session: the next frame's recorded time

  // The embedded server the session plays on now; nullptr when it plays on another.
  GameServer* playing() const;

  ~Impl() {
    // A change of the last frame, or the window's last move, is kept.
    HostSettingsStore::saveIfChanged();
    ClientSettings::uninstall();
    HostToolkitSettings::uninstall();
    session.reset();
    // The layer and the host's decoders go too, so a later client in this process installs afresh.
    Wiring::uninstall();
    HostDispatcher::unregisterAll();
    HostSession::connection = nullptr;
    HostHooks::table().requestSent = nullptr;
    HostHooks::table().messageDispatched = nullptr;
    HostHooks::table().inputSeen = nullptr;
    HostHooks::table().takeScreenshot = nullptr;
    HostHooks::table().messageReceived = nullptr;
    recorder.close();
    if (connection) connection->close();
    for (auto& e : servers) e.server->stop();
    HostFont::useMetrics(nullptr);
    HostCanvas::useImageLoader(nullptr);
    if (traceFile) std::fclose(traceFile);
  }
};

ClientApp::ClientApp(ClientOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}
ClientApp::~ClientApp() = default;

bool ClientApp::parseHostPort(const std::string& s, std::string& host, uint16_t& port) {
  size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  int p = 0;
  try {
    size_t used = 0;
    p = std::stoi(s.substr(colon + 1), &used);
    if (used != s.size() - colon - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  if (p < 1 || p > 65535) return false;
  host = s.substr(0, colon);
  port = static_cast<uint16_t>(p);
  return true;
}

namespace {

// A password for this run of the embedded server: nothing built in, nothing stored.
std::string randomPassword() {
  std::random_device rd;
  static constexpr char chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string p;
  for (int i = 0; i < 24; ++i) p.push_back(chars[rd() % (sizeof chars - 1)]);
  return p;
}

}  // namespace

// [SECTION] Set-up
// The renderer (a window, or headless on a virtual clock) and the trace in front of it.
bool ClientApp::setUpBackend(std::string& error) {
  Impl& s = *impl_;
  HostLog::debugEnabled = options_.debug;
  HostCanvas::setSize(options_.width, options_.height);
  HostCanvas::isTouch = options_.touch;
  HostPlatform::isDesktop = !options_.touch;

  if (options_.headless) {
    // A repeatable run: time moves exactly one 60 Hz frame per frame.
    s.virtualClock = &HostClock::useVirtual();
    s.clockStartMs = s.virtualClock->nowMillis();
  }
  // A recorded session replays with the same random numbers.
  if (options_.headless || !options_.record.empty()) HostRandom::seed(1);

  SdlBackendConfig cfg;
  cfg.width = options_.width;
  cfg.height = options_.height;
  cfg.zoom = options_.zoom;
  cfg.headless = options_.headless;
  if (std::filesystem::path share = HostInstall::shareDir(); !share.empty()) {
    cfg.resourceRoot = (share / "res").string();
    HostLog::info("data from " + share.string());
  }
  s.sdl = SdlBackend::create(cfg);
  if (!s.sdl) {
    error = "the renderer could not be created";
    return false;
  }
  HostFont::useMetrics(&s.sdl->fonts());
  HostCanvas::useImageLoader(&s.sdl->images());
  if (SDL_Window* window = s.sdl->window()) {
    const ClientWindow& saved = ClientSettings::window;
    if (saved.w > 0 && saved.h > 0) SDL_SetWindowSize(window, saved.w, saved.h);
    if (saved.x != INT_MIN && saved.y != INT_MIN) SDL_SetWindowPosition(window, saved.x, saved.y);
    if (ClientSettings::fullscreen) s.sdl->setFullscreen(true);
  }

  RenderBackend* backend = s.sdl.get();
  if (!options_.trace.empty()) {
    s.traceFile = std::fopen(options_.trace.c_str(), "w");
    if (!s.traceFile) {
      error = "cannot write the trace file " + options_.trace;
      return false;
    }
    s.trace = std::make_unique<TraceBackend>(s.sdl.get(), s.traceFile);
    backend = s.trace.get();
  }
  s.g = std::make_unique<HostGraphics>(*backend);
  s.entry = std::make_unique<HostEntry>();
  return true;
}

// The layer, the item data and the travel engine's map graph, from the same content the dev server plays.
void ClientApp::setUpContent() {
  Impl& s = *impl_;
  const std::string content = contentDir();
  HostItemTemplates::loadFile(content + "/items.json");
  HostCanvas::panel = &s.panel;
  HostToolkitSettings::install();
  Wiring::install();
  // The server list reads the built-in list and loads the texts in its language.
  HostServerList::start();
  if (std::ifstream maps(content + "/maps.json", std::ios::binary); maps) {
    std::stringstream ss;
    ss << maps.rdbuf();
    if (auto world = HostWorld::fromJson(ss.str())) {
      // The hunter eats the beans of the magic tree.
      if (world->beanItemId >= 0) HostMobHunter::beanTemplateIds = {world->beanItemId};
      HostMapTravel::setWorld(std::move(*world));
    } else
      HostLog::warn("maps.json: no map graph for the travel engine");
  }
  HostGameMessages::registerHandlers();
  // The trace and the overlay's round-trip time watch what goes out and comes in.
  HostHooks& hooks = HostHooks::table();
  // The button's tap is recorded as a tap, so the screenshot itself is not.
  hooks.takeScreenshot = [this] { screenshotKey(); };
  hooks.requestSent = [t = s.trace.get(), o = &s.overlay](const HostMessage& m) {
    o->noteRequestSent(HostClock::nowMillis());
    if (!t) return;
    if (m.command() == HostCmd::LOGIN)
      t->sentRedacted(m.command());
    else
      t->sent(m.command(), m.payload());
  };
  hooks.messageDispatched = [t = s.trace.get(), o = &s.overlay, previous = hooks.messageDispatched](int8_t cmd,
                                                                                                    size_t len) {
    o->noteMessageReceived(HostClock::nowMillis());
    if (t) t->received(cmd, len);
    if (previous) previous(cmd, len);
  };
}

constexpr int64_t kHeadlessServerStepMs = 2;  // real ms between the embedded servers' steps, headless
// The dev game servers on loopback that the server list names (the built-in list of the dev build
// names two, so a change of server can be seen), with a password made for this run. A listed port
// that another program holds is not used: the server takes a free one and the list is told, so the
// client never reaches whatever listens on the listed port.
bool ClientApp::startEmbeddedServers(std::string& error) {
  Impl& s = *impl_;
  if (!ServerPassword::init()) {
    error = "libsodium cannot start";
    return false;
  }
  ServerWorld::Clock clock;
  if (s.virtualClock) {
    // Headless runs do not depend on the machine's speed: the servers' time is the frames' time. Their
    // steps stay on their own threads (the game thread's frames allocate nothing), often enough that
    // one comes between any two frames.
    s.serverClockMs = s.virtualClock->nowMillis();
    clock = [&s] { return s.serverClockMs.load(); };
  }
  if (s.password.empty()) s.password = randomPassword();
  // The weakest hash is enough here: the hash lives in this process's memory only (nothing of it is
  // stored), so there is nothing to guess from offline, and the password is this run's 24 random
  // characters unless one was given; a slow hash would only cost the start (hashed here, checked again
  // at the login).
  const std::string hash = ServerPassword::hash(s.password, ServerPassword::Strength::Minimum);
  // Read once: every embedded server plays the same content, each on a copy of its own.
  LoadedServerContent loaded = s.serverContent.valid() ? s.serverContent.get() : readServerContent();
  std::optional<ServerContent>& content = loaded.content;
  for (size_t i = 0; i < HostServerList::addresses.size() && s.servers.size() < kEmbeddedServers; ++i) {
    if (HostServerList::addresses[i] != "127.0.0.1") continue;
    if (!content) {
      error = "dev server content not loaded: " + loaded.error;
      return false;
    }
    ServerOptions so;
    so.threads = 1;
    if (s.virtualClock) so.combatStepMs = kHeadlessServerStepMs;
    so.port = options_.embeddedAnyPort ? 0 : static_cast<uint16_t>(HostServerList::ports[i]);
    auto server = std::make_unique<GameServer>(*content, so, clock);
    server->world().setSettingPasswordHash(hash);
    if (!server->start(error)) {
      HostLog::info("port " + std::to_string(so.port) + " busy (" + error + "), the dev server takes a free one");
      so.port = 0;
      server = std::make_unique<GameServer>(*content, so, clock);
      server->world().setSettingPasswordHash(hash);
      if (!server->start(error)) return false;
    }
    HostServerList::moveServer(static_cast<int>(i), server->port());
    s.servers.push_back({static_cast<int>(i), std::move(server)});
  }
  if (s.servers.empty()) {
    error = "the server list names no loopback server to start";
    return false;
  }
  return true;
}

// A client started for one server offers only that one in the chooser, under the chosen entry's name
// and language: a choice there must never reach the built-in list's port, which is the player's
// embedded server's (or whatever else listens there). The saved list is left as it was.
void ClientApp::useOnlyServer(const std::string& host, uint16_t port) {
  const size_t i = HostServerList::hasSelection() ? static_cast<size_t>(HostServerList::selectedIndex) : 0;
  HostServerListData only;
  HostServerEntry e;
  e.name = i < HostServerList::names.size() ? HostServerList::names[i] : host;
  e.address = host;
  e.port = port;
  e.language = i < HostServerList::languages.size() ? HostServerList::languages[i] : 0;
  only.servers.push_back(std::move(e));
  HostServerList::apply(only);
}

GameServer* ClientApp::Impl::playing() const {
  if (!session) return nullptr;
  for (const auto& e : servers)
    if (e.server->port() == session->port()) return e.server.get();
  return nullptr;
}

GameServer* ClientApp::embeddedServer(int listIndex) const {
  for (const auto& e : impl_->servers)
    if (e.listIndex == listIndex) return e.server.get();
  return nullptr;
}

// The connection and the host's session flow over it, toward the given server or the chosen embedded one.
bool ClientApp::connect(std::string& error) {
  Impl& s = *impl_;
  std::string host;
  uint16_t port = 0;
  if (!s.servers.empty()) {
    // The chosen server when it is one of the embedded ones, else the first of them.
    if (!HostServerList::hasSelection() || !embeddedServer(HostServerList::selectedIndex))
      HostServerList::choose(s.servers.front().listIndex);
    const GameServer* embedded = embeddedServer(HostServerList::selectedIndex);
    if (!embedded) {
      error = "no embedded server for the chosen entry " + std::to_string(HostServerList::selectedIndex);
      return false;
    }
    host = "127.0.0.1";
    port = embedded->port();
  } else if (!parseHostPort(options_.server, host, port)) {
    error = "--server wants HOST:PORT, got '" + options_.server + "'";
    return false;
  } else {
    useOnlyServer(host, port);
  }
  HostTcpOptions to;
  to.autoReconnect = true;
  s.connection = std::make_unique<HostTcpConnection>(to);
  s.session = std::make_unique<HostSessionFlow>(*s.connection, s.account, s.password);
  s.session->start(host, port);
  return true;
}

bool ClientApp::setUp(std::string& error) {
  Impl& s = *impl_;
  // The window's settings fill what the command line left open; a headless run is the script's.
  if (!options_.headless) ClientSettings::install(options_);
  // The embedded servers' content is read meanwhile: it reads its own files and nothing the
  // renderer, the fonts or the client's content touch.
  if (options_.server.empty() && !s.replay) s.serverContent = std::async(std::launch::async, readServerContent);
  if (!setUpBackend(error)) return false;
  setUpContent();
  s.account = options_.account;
  s.password = options_.password;
  if (s.replay) {
    setUpReplay();
    return true;
  }
  if (options_.server.empty() && !startEmbeddedServers(error)) return false;
  if (!connect(error)) return false;
  // Before the login: its messages are the first of the recording.
  if (!options_.record.empty() && !startRecording(error)) return false;
  if (options_.headless && !waitForLogin(error)) return false;
  return true;
}

std::string ClientApp::recordingHeader() const {
  return std::string("torvane ") + TORVANE_VERSION + " size=" + std::to_string(options_.width) + "x" +
         std::to_string(options_.height) + " zoom=" + std::to_string(options_.zoom) +
         " touch=" + (options_.touch ? "1" : "0") + " account=" + options_.account +
         " clock=" + (options_.headless ? "virtual" : "real");
}

void ClientApp::useRecordedOptions(const std::string& header) {
  std::istringstream in(header);
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    int w = 0, h = 0;
    char x = 0;
    if (key == "size" && std::istringstream(value) >> w >> x >> h && x == 'x' && w >= 160 && h >= 120 && w <= 4096 &&
        h <= 4096)
      options_.width = w, options_.height = h;
    else if (key == "zoom" && value.size() == 1 && value[0] >= '1' && value[0] <= '4')
      options_.zoom = value[0] - '0';
    else if (key == "touch")
      options_.touch = value == "1";
    else if (key == "account")
      options_.account = value;
  }
}

// Everything the session's connection did is written down as it happens: its events here, the
// input and the dispatched messages through the host's observers.
bool ClientApp::startRecording(std::string& error) {
  Impl& s = *impl_;
  if (!s.recorder.open(options_.record, recordingHeader(), error)) return false;
  HostHooks& hooks = HostHooks::table();
  hooks.inputSeen = [r = &s.recorder](const HostInputEvent& e) { r->input(e); };
  hooks.messageReceived = [r = &s.recorder](const HostMessage& m) { r->message(m); };
  s.connection->onConnected = [r = &s.recorder, inner = s.connection->onConnected] {
    r->connected();
    if (inner) inner();
  };
  s.connection->onLost = [r = &s.recorder, inner = s.connection->onLost](const std::string& reason) {
    r->lost(reason);
    if (inner) inner(reason);
  };
  return true;
}

// A replay talks to nobody: the session flow runs on a connection that never connects, the requests
// go to one that keeps nothing, and the recording's lines bring its events and messages.
void ClientApp::setUpReplay() {
  Impl& s = *impl_;
  s.connection = std::make_unique<HostTcpConnection>(HostTcpOptions{});
  s.session = std::make_unique<HostSessionFlow>(*s.connection, s.account, s.password);
  s.session->showSplash();
  HostSession::connection = &s.replayConnection;
  // The list screen's login and the chooser would connect; in a replay they only show the attempt.
  HostServerListScreen::onLogin = [] { HostServerListScreen::gI().status = HostTexts::get(HostTextId::CONNECTING); };
  HostServerList::onSelectServer = [] { HostServerListScreen::gI().status = HostTexts::get(HostTextId::CONNECTING); };
}

void ClientApp::connectionEvent(bool connected, const std::string& reason) {
  Impl& s = *impl_;
  if (!s.replay) return;
  s.replayConnection.connected = connected;
  if (connected && s.connection->onConnected) s.connection->onConnected();
  if (!connected && s.connection->onLost) s.connection->onLost(reason);
}

void ClientApp::setClock(int64_t ms) { impl_->clockOverrideMs = ms; }

// Headless runs start on the game screen: the login is awaited before the first frame, in real time
// and bounded, so the frames of a script never depend on how fast the server answered.
bool ClientApp::waitForLogin(std::string& error) {
  Impl& s = *impl_;
  const uint64_t deadline = SDL_GetTicks64() + 15000;
  while (SDL_GetTicks64() < deadline) {
    s.connection->update();
    HostDispatcher::dispatchPending();
    std::string reason;
    switch (HostSessionFlow::loginState(reason)) {
      case HostSessionFlow::Login::Done:
        return true;
      case HostSessionFlow::Login::Refused:
        error = "login refused: " + reason;
        return false;
      case HostSessionFlow::Login::Waiting:
        break;
    }
    // A headless run has nobody to wait for a retry: a refused or lost connection ends it now.
    if (s.connection->state() == HostTcpConnection::State::Lost) {
      error = "cannot reach the game server at " + s.session->host() + ":" + std::to_string(s.session->port()) + ": " +
              s.connection->lostReason();
      return false;
    }
    // Back as soon as the next message is queued; a change of the connection's state is seen within
    // the millisecond.
    HostDispatcher::waitForPending(1);
  }
  error = "no login reply from " + s.session->host() + ":" + std::to_string(s.session->port()) + " within 15 s";
  return false;
}

// [SECTION] Events
void ClientApp::pumpEvents() {
  Impl& s = *impl_;
  bool chat = HostChatField::instance().isShown;
  if (chat != s.textInput && !options_.headless) {
    s.textInput = chat;
    if (chat)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quit = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        // Touches arrive as finger events below; the mouse copies SDL makes of them are dropped.
        if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID)
          break;
        if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
        int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        s.sdl->toLogical(x, y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
          s.entry->pointerPressed(x, y);
        else if (e.type == SDL_MOUSEBUTTONUP)
          s.entry->pointerReleased(x, y);
        else
          s.entry->pointerMoved(x, y);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Fractions of the window: a resized window letterboxes the frame, so they go through it.
        int x = 0, y = 0;
        s.sdl->touchToLogical(e.tfinger.x, e.tfinger.y, x, y);
        if (e.type == SDL_FINGERDOWN)
          s.entry->pointerPressed(x, y);
        else if (e.type == SDL_FINGERUP)
          s.entry->pointerReleased(x, y);
        else
          s.entry->pointerMoved(x, y);
        break;
      }
      case SDL_MOUSEWHEEL:
        s.entry->wheel(e.wheel.y);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE && HostChatField::instance().isShown) {
          HostChatField::instance().cancel();
          break;
        }
        if (e.key.repeat == 0 && clientKey(static_cast<int>(e.key.keysym.sym))) break;
        HostInput::keyDown(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
      case SDL_KEYUP:
        HostInput::keyUp(e.key.keysym.sym);
        break;
      case SDL_TEXTINPUT:
        HostCanvas::onTextInput(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        // The frame keeps its logical size and is letterboxed; the window's place and size are kept.
        if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
            !s.sdl->fullscreen()) {
          ClientWindow& w = ClientSettings::window;
          SDL_GetWindowPosition(s.sdl->window(), &w.x, &w.y);
          SDL_GetWindowSize(s.sdl->window(), &w.w, &w.h);
          HostSettingsStore::changed();
        }
        break;
      default:
        break;
    }
  }
}

// [SECTION] Frames and the run loop
void ClientApp::frame() {
  Impl& s = *impl_;
  if (s.virtualClock)
    s.virtualClock->set(s.clockOverrideMs >= 0 ? s.clockOverrideMs : s.clockStartMs + s.framesRun * 1000 / 60);
  if (s.recorder.isOpen()) s.recorder.frameStarting(s.virtualClock == nullptr, HostClock::nowMillis());
  if (!s.servers.empty() && s.virtualClock) s.serverClockMs = s.virtualClock->nowMillis();
  pumpEvents();
  // The engine's view of the primary button: held while the pointer is down.
  PlatformInput::primaryButtonHeld = HostCanvas::pointerDown;
  if (!s.replay) s.connection->update();
  if (!s.servers.empty() && s.virtualClock) {
    // The embedded server runs on its own threads: give it a moment of real time in headless runs so
    // a reply can arrive before the next frame without making the run's frames depend on it.
    for (int i = 0; i < 50 && HostDispatcher::pendingCount() == 0 && s.connection->isConnected() &&
                    s.connection->queuedMessages() > 0;
         ++i)
      HostDispatcher::waitForPending(1);
  }
  s.overlay.noteFrame(HostClock::nowMillis(), s.sdl->lastFrameDrawCalls());
  s.entry->frame(*s.g);
  if (s.overlay.shown && HostEntry::runsGame()) {
    // Above everything the canvas painted, in screen coordinates.
    s.g->translate(-s.g->translateX(), -s.g->translateY());
    s.g->setClip(0, 0, HostCanvas::width, HostCanvas::height);
    s.overlay.paint(*s.g);
  }
  s.g->backend().endFrame();
  ++s.framesRun;
  s.recorder.frameDone();
}

int ClientApp::run() {
  // A bad script is reported before anything starts.
  std::optional<Script> script;
  if (!options_.script.empty()) {
    std::ifstream in(options_.script, std::ios::binary);
    if (!in) {
      HostLog::error("cannot read the script " + options_.script);
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::optional<ScriptError> err;
    script = Script::parse(ss.str(), err);
    if (err) {
      HostLog::error(options_.script + ": " + err->describe());
      return 2;
    }
    if (script->recorded) {
      // A recorded session replays as it was: headless, on the virtual clock, with its messages.
      if (!options_.headless || !options_.server.empty()) {
        HostLog::error(options_.script + " is a recorded session: replay it with --headless and no --server");
        return 2;
      }
      impl_->replay = true;
      useRecordedOptions(script->header);
    }
  }
  std::string error;
  if (!setUp(error)) {
    HostLog::error(error);
    return 1;
  }
  Impl& s = *impl_;
  if (script) {
    ScriptRunner runner(*this);
    if (auto fail = runner.run(*script)) {
      HostLog::error(options_.script + ": " + fail->describe());
      return 3;
    }
    if (runner.quitRequested() || options_.frames < 0) return 0;
  }
  int64_t limit = options_.frames >= 0 ? options_.frames : (options_.headless ? 600 : -1);
  while (!s.quit && (limit < 0 || s.framesRun < limit)) frame();
  return 0;
}

bool ClientApp::start(std::string& error) { return setUp(error); }

ClientApp::Stats ClientApp::stats() const {
  Stats out;
  if (!impl_->sdl) return out;
  SdlBackendStats st = impl_->sdl->stats();
  out.textRenders = st.textRenders;
  out.textTexturesCreated = st.textTexturesCreated;
  out.imageTexturesCreated = st.imageTexturesCreated;
  return out;
}

// [SECTION] Script driver
bool ClientApp::inject(int8_t cmd, const std::vector<uint8_t>& payload, std::string& error) {
  Impl& s = *impl_;
  HostCharacter* me = HostCharacter::me();
  if (!me) {
    error = "not logged in yet";
    return false;
  }
  if (GameServer* server = s.playing()) {
    server->deliver(me->charId, ServerOut{cmd, payload});
  } else {
    // A remote dev server started with --dev-control sends it back on request.
    static constexpr char digits[] = "0123456789abcdef";
    std::string words = "inject " + std::to_string(cmd) + " ";
    for (uint8_t b : payload) words += {digits[b >> 4], digits[b & 15]};
    if (!s.connection->isConnected()) {
      error = "not connected";
      return false;
    }
    HostGameMessages::sendDevControl(words);
  }
  // Wait (in real time, bounded) until it has come back over the socket and is queued.
  HostDispatcher::waitForPending(2000);
  return true;
}

bool ClientApp::screenshot(const std::string& name, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options_.screenshotDir, ec);
  return writeFrame((std::filesystem::path(options_.screenshotDir) / (name + ".png")).string(), error);
}

// Headless: the frame drawn so far, now; a window: the frame being drawn, once it is finished.
bool ClientApp::writeFrame(const std::string& file, std::string& error) {
  if (impl_->sdl->headless()) {
    if (!impl_->sdl->savePng(file)) {
      error = "cannot write " + file;
      return false;
    }
  } else {
    impl_->sdl->requestScreenshot(file);
  }
  HostLog::info("screenshot " + file);
  return true;
}

bool ClientApp::serverCommand(const std::string& words, std::string& error) {
  Impl& s = *impl_;
  HostCharacter* me = HostCharacter::me();
  if (!me) {
    error = "not logged in yet";
    return false;
  }
  if (GameServer* server = s.playing()) {
    std::string reply;
    if (!server->control(words, me->charId, reply)) {
      error = reply;
      return false;
    }
  } else {
    if (!s.connection->isConnected()) {
      error = "not connected";
      return false;
    }
    HostGameMessages::sendDevControl(words);
  }
  // What the command sends arrives over the socket; wait for it (real time, bounded) so the next
  // script line sees it queued. Commands that send this client nothing end the wait at the bound.
  HostDispatcher::waitForPending(200);
  return true;
}

// The client's own keys, before the game sees them: F3 the frame overlay, F11 fullscreen, F12 a
// screenshot into the player's pictures folder.
bool ClientApp::clientKey(int key) {
  Impl& s = *impl_;
  if (key == SDLK_F3 || key == SDLK_F11 || key == SDLK_F12) s.recorder.clientKey(key);
  switch (key) {
    case SDLK_F3:
      s.overlay.shown = !s.overlay.shown;
      return true;
    case SDLK_F11:
      if (s.sdl->headless()) return true;
      if (s.sdl->setFullscreen(!s.sdl->fullscreen())) {
        ClientSettings::fullscreen = s.sdl->fullscreen();
        HostSettingsStore::changed();
      }
      return true;
    case SDLK_F12:
      screenshotKey();
      return true;
    default:
      return false;
  }
}

// F12 and the HUD's button on touch: a screenshot, and a top line that says where it went.
void ClientApp::screenshotKey() {
  std::string file, error;
  if (saveScreenshot(file, error))
    HostInfo::addTopInfo("Đã lưu ảnh: " + file);
  else
    HostInfo::addTopInfo("Không lưu được ảnh: " + error);
}

// The player's pictures folder ($XDG_PICTURES_DIR, else ~/Pictures when it exists), else the data
// folder; the file is named after the date and the frame, so two shots never share a name.
std::filesystem::path ClientApp::picturesFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return fs::path(dir) / "Torvane";
  if (const char* home = std::getenv("HOME"); home && *home && fs::is_directory(fs::path(home) / "Pictures", ec))
    return fs::path(home) / "Pictures" / "Torvane";
  return HostRecordStore::directory() / "screenshots";
}

bool ClientApp::saveScreenshot(std::string& file, std::string& error) {
  namespace fs = std::filesystem;
  fs::path dir = picturesFolder();
  std::error_code ec;
  fs::create_directories(dir, ec);
  time_t secs = static_cast<time_t>(HostClock::nowMillis() / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char name[64];
  std::snprintf(name, sizeof name, "torvane-%04d%02d%02d-%02d%02d%02d-%lld.png", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(impl_->framesRun));
  file = (dir / name).string();
  return writeFrame(file, error);
}

int ClientApp::keyFromName(const std::string& name) {
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  return k == SDLK_UNKNOWN ? 0 : static_cast<int>(k);
}
