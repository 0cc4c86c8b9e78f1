// ClientSettings: what the window keeps between runs (zoom, logical size, window place and size,
// fullscreen, the account name; never the password), as the "client" group of the settings store.
// Options given on the command line win over what was saved, and are saved in turn. Headless runs
// neither read nor write it: their size and zoom are the script's.
#pragma once

#include <climits>

struct ClientOptions;
class HostSettingsRecord;

// The window as the player left it, in screen px; INT_MIN / 0 when never saved.
struct ClientWindow {
  int x = INT_MIN, y = INT_MIN;
  int w = 0, h = 0;
};

class ClientSettings {
 public:
  // Adds the group; loading fills the options the command line left open.
  static void install(ClientOptions& options);
  static void uninstall();

  static void load(const HostSettingsRecord& s);
  static void save(HostSettingsRecord& s);

  static inline ClientWindow window;      // set by load and by the window's move and resize events
  static inline bool fullscreen = false;  // set by load, --fullscreen and F11
};
