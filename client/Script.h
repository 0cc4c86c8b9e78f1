// Input scripts for headless runs: one command a line, "#" starts a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
  enum Kind { Frames, Tap, Down, Move, Up, Wheel, Key, Type, WaitFor, Inject, Screenshot, Server, Quit };
  Kind kind = Frames;
  int line = 0;               // 1-based line in the script
  int a = 0, b = 0;           // Frames: a = count; pointer: a = x, b = y; Wheel: a = steps;
                              // WaitFor: a = command code, b = max frames; Inject: a = command code
  std::string text;           // Key: the key name; Type: the text; Screenshot: the name; Server: the words
  std::vector<uint8_t> bytes; // Inject: the payload
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string describe() const { return "line " + std::to_string(line) + ": " + message; }
};

struct Script {
  std::vector<ScriptCommand> commands;
  // Parses the whole text; the first bad line gives an error and no commands.
  static Script parse(std::string_view text, std::optional<ScriptError>& error);
};
