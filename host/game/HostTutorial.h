// HostTutorial: the tutorial's step the server says the player is at (message -78): the player's main
// task follows it, each step shows as an info line and, until the tutorial is done, under the map line.
#pragma once

#include <string>

class HostMessage;

class HostTutorial {
 public:
  static void registerHandlers();
  // s16 main task, s8 step (-1: done), s8 step count, str text. A cut message changes nothing.
  static void onTutorial(HostMessage& msg);
  // The step to show on the HUD, or nullptr: none, or the player's task is no longer the tutorial's.
  static const std::string* shownStep();

  static inline int taskId = -1;       // the main task the last message gave; set by onTutorial
  static inline int step = -1;         // 0-based step to do; -1 once the tutorial is done
  static inline int stepCount = 0;     // steps of the whole tutorial
  static inline std::string stepText;  // what the step asks, or the text of the end
};
