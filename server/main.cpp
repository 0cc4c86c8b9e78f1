// torvane-server: the dev game server's command line.
#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/platform/HostInstall.h"
#include "host/util/HostLog.h"
#include "server/GameServer.h"
#include "server/ServerPassword.h"

#ifndef TORVANE_SERVER_CONTENT_DIR
#define TORVANE_SERVER_CONTENT_DIR "server/content"
#endif

// Parses the options, then takes one of two paths: hash a password read from standard input and
// exit, or run the server until a signal comes. On the server path the content must load before
// GameServer is built from it. A failed step on either path returns 1.
int main(int argc, char** argv) {
  CLI::App app{"Torvane dev game server"};
  ServerOptions options;
  // An installed server reads the content under <prefix>/share/torvane.
  std::string contentDir = TORVANE_SERVER_CONTENT_DIR;
  // The folder is settled before --content is registered, so the help text shows the real default
  // and the option still overrides it. An empty shareDir keeps the compiled-in path.
  if (std::filesystem::path share = HostInstall::shareDir(); !share.empty()) contentDir = (share / "content").string();
  std::string demoPassword;
  app.add_option("--port", options.port, "TCP port to listen on")->capture_default_str();
  app.add_option("--bind", options.bind, "address to listen on")->capture_default_str();
  app.add_option("--content", contentDir, "folder of the content JSON files")->capture_default_str();
  app.add_option("--threads", options.threads, "network threads (0: one per core; never more than the cores)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--save", options.savePath, "file that keeps the state across restarts");
  app.add_option("--demo-password", demoPassword,
                 "password of the accounts that have no hash of their own (or TORVANE_DEMO_PASSWORD)");
  bool hashPassword = false;
  app.add_flag("--hash-password", hashPassword,
               "read a password from standard input, print its hash for accounts.json and exit");
  app.add_flag("--dev-control", options.devControl,
               "accept control requests (boss lines, kills, trips, captchas, clan messages) from loopback clients");
  int bossSeconds = 120;
  app.add_option("--boss-interval", bossSeconds, "seconds between boss lines on the VIP chat (0: none)")
      ->check(CLI::Range(0, 86400))
      ->capture_default_str();
  app.add_flag("--debug", HostLog::debugEnabled, "debug output");
  CLI11_PARSE(app, argc, argv);
  // The default of 120 seconds becomes 120000 ms; 0 stays 0 and so still means no boss lines.
  options.bossIntervalMs = int64_t{bossSeconds} * 1000;

  // Handled before the content is read, so a hash can be made without a content folder.
  if (hashPassword) {
    std::string password;
    std::getline(std::cin, password);
    if (!ServerPassword::init() || password.empty()) {
      std::cerr << "no password given\n";
      return 1;
    }
    // Only the hash goes to standard output, so it can be redirected to a file. An empty hash
    // means that hashing failed.
    std::string hash = ServerPassword::hash(password);
    ServerPassword::wipe(password);
    if (hash.empty()) return 1;
    std::cout << hash << "\n";
    return 0;
  }

  // The option wins; the environment is read only when the option gave nothing.
  if (demoPassword.empty())
    if (const char* env = std::getenv("TORVANE_DEMO_PASSWORD")) demoPassword = env;

  std::string error;
  auto content = ServerContent::load(contentDir, error);
  if (!content) {
    HostLog::error("content not loaded: " + error);
    return 1;
  }
  if (!ServerPassword::init()) {
    HostLog::error("libsodium cannot start");
    return 1;
  }
  // The content is moved into the server and must not be read here afterwards.
  GameServer server(std::move(*content), options);
  if (demoPassword.empty()) {
    HostLog::warn(
        "no demo password set (--demo-password or TORVANE_DEMO_PASSWORD): accounts without a hash cannot log in");
  } else {
    std::string hash = ServerPassword::hash(demoPassword);
    ServerPassword::wipe(demoPassword);
    if (hash.empty()) {
      HostLog::error("the demo password could not be hashed");
      return 1;
    }
    // Set before start, so the hash is in place when the server begins to run.
    server.world().setSettingPasswordHash(hash);
  }
  if (!server.start(error)) {
    HostLog::error(error);
    return 1;
  }
  // This context serves the signal set alone. run blocks the main thread and returns once the
  // single wait has completed, since no other work is queued; only then is the server stopped.
  asio::io_context signals;
  asio::signal_set set(signals, SIGINT, SIGTERM);
  set.async_wait(
      [](const asio::error_code&, int sig) { HostLog::info("signal " + std::to_string(sig) + ": stopping"); });
  signals.run();
  server.stop();
  return 0;
}
