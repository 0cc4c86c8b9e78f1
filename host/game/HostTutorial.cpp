// The tutorial's step from the server.
#include "host/game/HostTutorial.h"

#include "host/game/HostCharacter.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/text/HostText.h"
#include "host/ui/HostInfo.h"
#include "host/util/HostLog.h"

void HostTutorial::registerHandlers() { HostDispatcher::registerHandler(HostCmd::TUTORIAL, onTutorial); }

void HostTutorial::onTutorial(HostMessage& msg) {
  HostReader& r = msg.reader();
  const int task = r.readShort();
  const int at = r.readByte();
  const int count = r.readByte();
  std::string text = HostText::sanitizeUtf8(r.readUTF());
  taskId = task, step = at, stepCount = count;
  stepText = std::move(text);
  // The hub's button and the automation tab read the task: they show once it is past the tutorial.
  if (HostCharacter* me = HostCharacter::me()) me->mainTask = HostTask{static_cast<int16_t>(task)};
  HostLog::info("tutorial: task " + std::to_string(task) + ", step " + std::to_string(at) + " of " +
                std::to_string(count));
  if (!stepText.empty()) HostInfo::addTopInfo(stepText);
}

const std::string* HostTutorial::shownStep() {
  const HostCharacter* me = HostCharacter::me();
  if (step < 0 || stepText.empty() || !me || !me->mainTask || me->mainTask->taskId != taskId) return nullptr;
  return &stepText;
}
