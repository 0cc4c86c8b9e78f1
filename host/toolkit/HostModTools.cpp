// The automation toolkit.
#include "host/toolkit/HostModTools.h"

#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/net/HostRequests.h"
#include "host/text/HostText.h"

void HostModTools::update() {
  if (HostHooks::toolkitUpdate) HostHooks::toolkitUpdate();
}

void HostModTools::paint(HostGraphics& g) {
  if (HostHooks::toolkitPaint) HostHooks::toolkitPaint(g);
}

void HostModTools::moveTo(int x, int y) {
  HostCharacter* me = HostCharacter::me();
  if (!me) return;
  me->x = x;
  me->y = y;
  HostRequests::instance().charMove();
}

int HostModTools::mapIdOf(const std::string& name) {
  std::string key = HostText::toLower(HostText::trim(name));
  int found = -1;
  for (size_t i = 0; i < mapNames.size(); ++i)
    if (HostText::toLower(HostText::trim(mapNames[i])) == key) found = static_cast<int>(i);
  return found;
}
