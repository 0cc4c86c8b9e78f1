// ClientApp: the torvane client: the SDL platform (a window, or headless offscreen rendering on a
// virtual clock), the frame loop, scripts, the trace, and the connection to the game server.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "client/ScriptRunner.h"

class GameServer;

struct ClientOptions {
  std::string server;             // HOST:PORT; empty = start the embedded dev server on loopback
  int width = 640, height = 360;  // logical px
  int zoom = 1;                   // 1-4
  bool touch = false;
  bool headless = false;
  int frames = -1;     // stop after this many frames; -1 = until quit
  std::string script;  // input script file
  std::string trace;   // JSON Lines trace file
  std::string record;  // the session as a script that --headless --script replays
  std::string screenshotDir = "screenshots";
  std::string account = "demo";
  std::string password;  // empty = the embedded server's demo password
  bool debug = false;
  bool fullscreen = false;
  // Given on the command line: wins over the saved settings.
  bool sizeGiven = false, zoomGiven = false, accountGiven = false;
  bool embeddedAnyPort = false;  // the embedded servers take free ports, not the listed ones (tests)
};

class ClientApp final : public ClientDriver {
 public:
  explicit ClientApp(ClientOptions options);
  ~ClientApp() override;
  ClientApp(const ClientApp&) = delete;
  ClientApp& operator=(const ClientApp&) = delete;

  // Runs the client; the process exit code.
  int run();
  // For tests: set up without running, then drive frames through frame().
  bool start(std::string& error);
  // Work counters of the renderer (text renders, texture creations) since start.
  struct Stats {
    uint64_t textRenders = 0, textTexturesCreated = 0;
    int imageTexturesCreated = 0;
  };
  Stats stats() const;
  // The embedded server of a server list entry; nullptr when there is none.
  GameServer* embeddedServer(int listIndex) const;
  static constexpr size_t kEmbeddedServers = 2;

  // ClientDriver
  void frame() override;
  bool inject(int8_t cmd, const std::vector<uint8_t>& payload, std::string& error) override;
  bool screenshot(const std::string& name, std::string& error) override;
  bool serverCommand(const std::string& words, std::string& error) override;
  int keyFromName(const std::string& name) override;
  bool clientKey(int key) override;
  void connectionEvent(bool connected, const std::string& reason) override;
  void setClock(int64_t ms) override;

  // "HOST:PORT" with a port 1-65535.
  static bool parseHostPort(const std::string& s, std::string& host, uint16_t& port);
  // Where F12 saves: the player's pictures folder, else the data folder.
  static std::filesystem::path picturesFolder();
  bool saveScreenshot(std::string& file, std::string& error);
  void screenshotKey();
  bool writeFrame(const std::string& file, std::string& error);

 private:
  struct Impl;
  bool setUp(std::string& error);
  bool setUpBackend(std::string& error);
  void setUpContent();
  bool startEmbeddedServers(std::string& error);
  bool startRecording(std::string& error);
  void setUpReplay();
  // The build and the options that change what a session does, for a recording's header.
  std::string recordingHeader() const;
  // A replay takes the size, zoom, touch and account of its recording's header.
  void useRecordedOptions(const std::string& header);
  bool connect(std::string& error);
  void useOnlyServer(const std::string& host, uint16_t port);
  bool waitForLogin(std::string& error);
  void pumpEvents();
  ClientOptions options_;
  std::unique_ptr<Impl> impl_;
};
