// Input scripts for headless runs: one command a line, "#" starts a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
  enum Kind {
    Frames,
    Tap,
    Down,
    Move,
    Up,
    Wheel,
    Key,
    Type,
    WaitFor,
    Inject,
    Screenshot,
    Server,
    Quit,
    // A recorded session (client/SessionRecorder): input without a frame, messages as they were
    // dispatched, the connection's events, the frame's time.
    Recorded,
    Ready,
    Input,
    Recv,
    Connected,
    Lost,
    Clock
  };
  // Input: what was given to the host.
  enum InputKind { InDown, InMove, InUp, InWheel, InKeyDown, InKeyUp, InText, InClientKey };
  Kind kind = Frames;
  int line = 0;                // 1-based line in the script
  int a = 0, b = 0;            // Frames: a = count; pointer: a = x, b = y; Wheel: a = steps;
                               // WaitFor: a = command code, b = max frames; Inject: a = command code
  std::string text;            // Key: the key name; Type: the text; Screenshot: the name; Server: the words;
                               // Recorded: the header; Lost: the reason
  std::vector<uint8_t> bytes;  // Inject, Recv: the payload; Input text: its bytes
  InputKind input = InDown;    // Input: a, b as for the pointer; wheel a = steps; keys a = platform key,
                               // b = Shift held
  int64_t ms = 0;              // Clock: HostClock ms of the next frame
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string describe() const { return "line " + std::to_string(line) + ": " + message; }
};

struct Script {
  std::vector<ScriptCommand> commands;
  bool recorded = false;  // it opens with a "recorded" header: a replay of a session
  std::string header;     // the header's words (build and options)
  // Parses the whole text; the first bad line gives an error and no commands.
  static Script parse(std::string_view text, std::optional<ScriptError>& error);
};
