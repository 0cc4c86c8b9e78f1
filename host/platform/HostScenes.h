// HostScenes: the engine's registry of loaded scenes by name, with additive loading beside the
// scenes already loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HostScenes {
 public:
  static int sceneCount() { return static_cast<int>(loaded_.size()); }
  // The name of loaded scene i; empty outside 0..sceneCount()-1.
  static const std::string& sceneName(int i);
  // Loads a scene beside the loaded ones (a scene already loaded is loaded again as another copy,
  // as engines do; callers check first).
  static void loadAdditive(const std::string& name);
  // Replaces every loaded scene by this one (start-up).
  static void loadSingle(const std::string& name);
  static void unloadAll() { loaded_.clear(); }

  // Told of every scene load (the client builds the scene's content); may be empty.
  static inline std::function<void(const std::string&)> onLoaded;

 private:
  static inline std::vector<std::string> loaded_;  // in load order
};
