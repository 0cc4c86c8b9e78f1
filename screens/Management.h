// Management: the built-in server list and web link of the build, and the current scene tab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TabType : int32_t { Tab1 = 0 };

class Management {
 public:
  Management() = default;

  // The built-in server list string (the host's server list format) and the server's web site:
  // settings of the build, defined in Management.cpp where the build passes them in.
  static std::string IpServer;
  static std::string LinkWeb;
  // The tab and the engine scene name of each scene index (parallel arrays).
  static inline std::vector<TabType> tabTypes = {TabType::Tab1};
  static inline std::vector<std::string> SceneNames = {"VEMA"};
  // The current scene tab; the host's engine entry runs the game's painting and input only on Tab1.
  static inline TabType tab = TabType::Tab1;

  // Makes the tab of scene index current, loading its scene beside the loaded ones when it is not
  // loaded yet. An index outside the tables is logged and ignored.
  static void ChangeTab(int index);

 private:
  static bool SceneLoad(const std::string& sceneName);
};
