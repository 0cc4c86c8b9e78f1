// Runs an input script against the client: pointer, key and text input between frames, waiting for
// server messages, injecting them, screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/Script.h"

// What the runner needs of the running client.
class ClientDriver {
public:
  virtual ~ClientDriver() = default;
  virtual void frame() = 0;
  // The game server sends the client this message (through the real connection when there is one).
  virtual bool inject(int8_t cmd, const std::vector<uint8_t>& payload, std::string& error) = 0;
  virtual bool screenshot(const std::string& name, std::string& error) = 0;
  virtual bool serverCommand(const std::string& words, std::string& error) = 0;
  // Maps a key name ("Return", "j", "Left") to the platform key identifier; 0 when unknown.
  virtual int keyFromName(const std::string& name) = 0;
  // The client's own keys (overlay, fullscreen, screenshot) before the game's; true when taken.
  virtual bool clientKey(int /*key*/) { return false; }
  // A replay: the connection came up or was lost as recorded, and the next frame's clock.
  virtual void connectionEvent(bool /*connected*/, const std::string& /*reason*/) {}
  virtual void setClock(int64_t /*ms*/) {}
};

class ScriptRunner {
public:
  explicit ScriptRunner(ClientDriver& driver);
  ~ScriptRunner();
  // Runs every command in order; the first failing command stops the run with its line.
  std::optional<ScriptError> run(const Script& script);
  bool quitRequested() const { return quit_; }
  int framesRun() const { return frames_; }

private:
  void frame();
  void input(const ScriptCommand& c);
  ClientDriver& driver_;
  bool quit_ = false;
  int frames_ = 0;
  bool ready_ = false;  // a replay's login is over: recorded messages wait for the next frame
  std::vector<int> dispatched_;   // messages dispatched so far, by command code + 128
  std::function<void(int8_t, size_t)> previousObserver_;
};
