// The host's server list: names, addresses, ports and language flags, the chosen server, and the
// list string format it reads ("name:address:port:language,...,textLanguage,defaultServer").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HostServerEntry {
  std::string name;     // caption of its button on the server screen
  std::string address;  // host name or IP address
  int port = 0;         // TCP port, 1..32767
  int8_t language = 0;  // 0 = the Vietnamese list, 1 and 2 the global ones
};

// A list string read into its parts.
struct HostServerListData {
  std::vector<HostServerEntry> servers;
  int8_t textLanguage = 0;   // language index of the client texts
  int8_t defaultServer = 0;  // the server chosen when no choice is saved
};

class HostServerList {
 public:
  static inline std::vector<std::string> names;
  static inline std::vector<std::string> addresses;
  static inline std::vector<int> ports;
  static inline std::vector<int8_t> languages;  // 0 = the Vietnamese list
  static inline int selectedIndex = 0;          // host-list index of the chosen server
  static inline std::string builtInList;        // the built-in list string, set by the client at start
  static inline std::string webLink;            // the server's web site, set by the client at start
  static inline int countByLanguage[3] = {};    // servers per language flag 0, 1, 2 of the last list read

  // Record keys of the host's record store.
  static constexpr const char* kSelectKey = "svselect";  // decimal index of the chosen server
  static constexpr const char* kListKey = "svlist";      // the list string last read

  // Reads a list string. Fields are separated by ","; with fewer than 2 fields no server is read.
  // A malformed server field (not four parts, a bad port or language) is logged and skipped; a bad
  // text language or default server index is logged and taken as 0.
  static HostServerListData parse(std::string_view list);

  // The list string of data, as parse reads it back.
  static std::string format(const HostServerListData& data);
  // saved with every server of builtIn that it lacks appended, in builtIn's order. A server is there
  // when one of saved has its name, or its address and port. The saved entries keep their places, so
  // a saved choice still names the same server.
  static HostServerListData merge(HostServerListData saved, const HostServerListData& builtIn);

  // Start-up: reads the saved list merged with the built-in one (or the built-in one alone when none
  // is saved or the saved one holds no server), saves it, takes the saved choice (or the list's
  // default server) and loads the texts in the list's language.
  static void start();
  // Makes data the current list; the selection becomes its default server.
  static void apply(const HostServerListData& data);

  // Chooses the server at selectedIndex: shows the wait dialog, saves the choice, reloads the texts
  // when the server's language differs from the loaded one, then connects (onSelectServer). An index
  // outside the list is logged and nothing happens.
  static void selectServer();
  // The build's own server list and web link, which start() reads when no list is saved.
  static void useBuiltInList(std::string list, std::string link) {
    builtInList = std::move(list);
    webLink = std::move(link);
  }
  // The server at index listens on another port than the list names (a dev server that found the
  // listed port taken): connecting to it goes there from now on. An index outside the list is ignored.
  static void moveServer(int index, int port) {
    if (index >= 0 && index < static_cast<int>(ports.size())) ports[static_cast<size_t>(index)] = port;
  }
  // Makes index the chosen server (selectServer then acts on it).
  static void choose(int index) { selectedIndex = index; }
  static bool hasSelection() { return selectedIndex >= 0 && selectedIndex < static_cast<int>(names.size()); }

  // Installed by the client: closes the current connection and connects to the selected server.
  static inline std::function<void()> onSelectServer;
};

class HostSettings {
 public:
  static inline int clientType = 4;  // 7 selects the alternative race and hair-style names
};
