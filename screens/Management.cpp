// Management: scene tab switching over the host's scene registry.
#include "screens/Management.h"

#include "host/platform/HostScenes.h"
#include "host/util/HostLog.h"

// The build passes both settings (TORVANE_SERVER_LIST, TORVANE_WEB_LINK); these defaults name the local
// development game servers.
#ifndef TORVANE_SERVER_LIST
#define TORVANE_SERVER_LIST "Torvane:127.0.0.1:14445:0,Torvane 2:127.0.0.1:14447:0,0,0"
#endif
#ifndef TORVANE_WEB_LINK
#define TORVANE_WEB_LINK "http://127.0.0.1:14446"
#endif

std::string Management::IpServer = TORVANE_SERVER_LIST;
std::string Management::LinkWeb = TORVANE_WEB_LINK;

bool Management::SceneLoad(const std::string& sceneName) {
  int i = 0;
  for (; i < HostScenes::sceneCount(); ++i)
    if (HostScenes::sceneName(i) == sceneName) break;
  return i < HostScenes::sceneCount();
}

void Management::ChangeTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabTypes.size()) || index >= static_cast<int>(SceneNames.size())) {
    HostLog::error("ChangeTab: no scene index " + std::to_string(index));
    return;
  }
  size_t i = static_cast<size_t>(index);
  tab = tabTypes[i];
  if (!SceneLoad(SceneNames[i])) HostScenes::loadAdditive(SceneNames[i]);
}
