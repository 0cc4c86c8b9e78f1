// The host's server list: names, addresses, ports and language flags, and the chosen server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HostServerList {
public:
  static inline std::vector<std::string> names;
  static inline std::vector<std::string> addresses;
  static inline std::vector<int> ports;
  static inline std::vector<int8_t> languages;     // 0 = the Vietnamese list
  static inline int selectedIndex = 0;
  static inline std::string builtInList;           // the built-in list string, set by the client at start
  static inline std::string webLink;

  // Connects to the selected server (installed by the client); closes the current connection first.
  static inline std::function<void()> onSelectServer;
  static void selectServer() {
    if (onSelectServer) onSelectServer();
  }
};

class HostSettings {
public:
  static inline int clientType = 4;   // 7 selects the alternative race and hair-style names
};
