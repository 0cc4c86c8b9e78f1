// The host input loop's key handling: platform key identifiers become client key codes through the
// installed key map, with the Shift forms of minus and 2.
#pragma once

#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"

class HostInput {
public:
  // Platform identifiers of the two keys with a Shift form (SDL keycodes are their ASCII values).
  static constexpr int KEY_MINUS = '-';
  static constexpr int KEY_2 = '2';

  // Key down: the mapped code goes to the key-pressed handler; 0 is dropped. Returns the code sent.
  static int keyDown(int platformKey, bool shiftHeld) {
    if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::KeyDown, platformKey, shiftHeld ? 1 : 0, {}});
    int code = HostHooks::table().mapKey ? HostHooks::table().mapKey(platformKey) : 0;
    if (shiftHeld && platformKey == KEY_MINUS) code = 95;   // '_'
    if (shiftHeld && platformKey == KEY_2) code = 64;       // '@'
    if (code != 0) HostCanvas::pressKey(code);
    return code;
  }
  static int keyUp(int platformKey) {
    if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::KeyUp, platformKey, 0, {}});
    int code = HostHooks::table().mapKey ? HostHooks::table().mapKey(platformKey) : 0;
    if (code != 0) HostCanvas::releaseKey(code);
    return code;
  }
};
