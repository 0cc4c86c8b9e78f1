// torvane: the client executable.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>
#include <sstream>

#include "client/ClientApp.h"

// Turns the command line into a ClientOptions and hands it to ClientApp, whose run() gives the
// exit code. CLI11 checks most options while parsing; the size is taken as text and checked by
// hand afterwards, with exit code 2 when it is refused. No ClientApp is constructed until all of
// that has passed.
int main(int argc, char** argv) {
  CLI::App app{"Torvane client: plays against the embedded dev game server unless --server is given"};
  ClientOptions o;
  std::string size = "640x360";
  // Every argument is checked here, before SDL starts and can print anything of its own.
  app.add_option("--server", o.server, "game server HOST:PORT (default: start the embedded dev server)")
      ->check(CLI::Validator(
          [](std::string& v) {
            std::string host;
            uint16_t port = 0;
            // A CLI11 validator returns an empty string to accept and an error text to refuse. The
            // host and port parsed here are thrown away; o.server keeps the text as given.
            return ClientApp::parseHostPort(v, host, port) ? std::string() : "wants HOST:PORT with a port 1-65535";
          },
          "HOST:PORT"));
  app.add_option("--size", size, "logical screen WxH (saved for the next windowed run)")->capture_default_str();
  app.add_option("--zoom", o.zoom, "zoom level of the art, 1-4")->check(CLI::Range(1, 4))->capture_default_str();
  app.add_flag("--touch", o.touch, "behave as a touch device");
  app.add_flag("--headless", o.headless, "no window: offscreen rendering on a virtual clock (1000/60 ms a frame)");
  app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::Range(0, std::numeric_limits<int>::max()));
  app.add_option("--script", o.script, "input script, one command a line")->check(CLI::ExistingFile);
  app.add_option("--trace", o.trace, "write every draw call and message as JSON Lines to FILE");
  app.add_option("--screenshot-dir", o.screenshotDir, "folder for the script's screenshots")->capture_default_str();
  app.add_option("--account", o.account, "account to log in with")->capture_default_str();
  // CLI11 reads the environment variable only when the option is absent from the command line, so
  // an explicit --password wins.
  app.add_option("--password", o.password, "password (or TORVANE_PASSWORD; the embedded server makes its own)")
      ->envname("TORVANE_PASSWORD");
  app.add_option("--record", o.record, "write the session to FILE as a script that --headless --script replays");
  app.add_flag("--debug", o.debug, "debug output");
  app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 switches; the frame is letterboxed)");
  app.add_flag("--embedded-any-port", o.embeddedAnyPort,
               "the embedded dev servers take free ports, not the server list's (tests and scripts)");
  // This macro returns from main itself, for a parse error and also for --help, which exits with
  // 0.
  CLI11_PARSE(app, argc, argv);

  int w = 0, h = 0;
  char x = 0;
  std::istringstream in(size);
  // "640x360" reads as 640, 'x', 360. A failed read ends the test before the values are compared;
  // "640X360" fails on the separator and "100x200" on the minimum width.
  if (!(in >> w >> x >> h) || x != 'x' || w < 160 || h < 120 || w > 4096 || h > 4096) {
    std::fprintf(stderr, "--size wants WxH between 160x120 and 4096x4096, got '%s'\n", size.c_str());
    return 2;
  }
  o.width = w, o.height = h;
  // The defaults fill these values too, so only the count tells an explicit "--size 640x360" from
  // no option at all.
  o.sizeGiven = app.count("--size") > 0;
  o.zoomGiven = app.count("--zoom") > 0;
  o.accountGiven = app.count("--account") > 0;
  ClientApp client(o);
  return client.run();
}
