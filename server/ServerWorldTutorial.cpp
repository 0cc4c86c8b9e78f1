// The tutorial of a new account: its steps on the tutorial's map, each moved on by the server when the
// character has done it, and the task past it that opens the client's hub button and automation tab.
#include <algorithm>
#include <cstdlib>

#include "host/net/HostWriter.h"
#include "host/util/HostLog.h"
#include "server/ServerWorld.h"

bool ServerWorld::inTutorial(const ServerCharacter& c) const {
  const ServerTutorial& t = content_.tutorial;
  return t.present() && c.mainTaskId == t.mainTaskId;
}

ServerOut ServerWorld::tutorialFor(const ServerCharacter& c) const {
  const ServerTutorial& t = content_.tutorial;
  // A saved step that the content no longer has is the last one.
  const size_t count = t.steps.size();
  const bool going = inTutorial(c);
  const size_t step = going ? std::min(static_cast<size_t>(std::max(c.tutorialStep, 0)), count - 1) : 0;
  ServerOut o{HostCmd::TUTORIAL, {}};
  HostWriter w(o.payload);
  w.writeShort(c.mainTaskId);
  w.writeByte(going ? static_cast<int>(step) : -1);
  w.writeByte(static_cast<int>(count));
  w.writeUTF(going ? t.steps[step].text : t.doneText);
  return o;
}

void ServerWorld::tutorialDeed(ServerCharacter& c, TutorialDeed deed, ServerReply& rep) {
  const ServerTutorial& t = content_.tutorial;
  if (!inTutorial(c) || c.map != t.map) return;
  const auto& npcs = content_.maps.at(c.map).npcs;
  auto doneBy = [&](const ServerTutorial::Step& s, TutorialDeed d) {
    if (s.kind == ServerTutorial::Step::Say) return d == TutorialDeed::Said;
    return std::any_of(npcs.begin(), npcs.end(), [&](const ServerNpc& n) {
      return n.templateId == s.npcTemplateId && std::abs(n.x - c.x) <= kTutorialNpcReachPx &&
             std::abs(n.y - c.y) <= kMaxRisePx;
    });
  };
  size_t step = std::min(static_cast<size_t>(std::max(c.tutorialStep, 0)), t.steps.size() - 1);
  if (!doneBy(t.steps[step], deed)) return;
  dirty_ = true;
  // A next step that asks for where the character already stands is done too: it does not have to
  // step away and back. The player gets one message, of the step it is at now.
  while (++step < t.steps.size() && t.steps[step].kind == ServerTutorial::Step::Npc &&
         doneBy(t.steps[step], TutorialDeed::Moved)) {
  }
  if (step >= t.steps.size()) {
    finishTutorial(c, rep);
    return;
  }
  c.tutorialStep = static_cast<int>(step);
  HostLog::info("character " + std::to_string(c.charId) + ": tutorial step " + std::to_string(c.tutorialStep));
  rep.self.push_back(tutorialFor(c));
}

void ServerWorld::finishTutorial(ServerCharacter& c, ServerReply& rep) {
  c.mainTaskId = content_.tutorial.nextTaskId;
  c.tutorialStep = 0;
  dirty_ = true;
  HostLog::info("character " + std::to_string(c.charId) + ": tutorial done");
  rep.self.push_back(tutorialFor(c));
}
