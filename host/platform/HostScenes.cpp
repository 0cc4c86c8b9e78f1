// Scene registry.
#include "host/platform/HostScenes.h"

#include "host/util/HostLog.h"

// Keeps the loaded scene names in load order and reports each load through onLoaded.
const std::string& HostScenes::sceneName(int i) {
  static const std::string none;
  if (i < 0 || i >= sceneCount()) return none;
  return loaded_[static_cast<size_t>(i)];
}

void HostScenes::loadAdditive(const std::string& name) {
  loaded_.push_back(name);
  HostLog::out("scene loaded: " + name);
  // Runs after the name is registered, so a callback asking for sceneCount() already counts it.
  if (onLoaded) onLoaded(name);
}

void HostScenes::loadSingle(const std::string& name) {
  loaded_.clear();
  loadAdditive(name);
}
