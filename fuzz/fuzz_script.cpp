// Fuzz target: the input script parser. A refused script gives no commands and a line; an accepted
// one gives commands in line order whose fields keep their documented ranges.
// Input: the script text.
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/Script.h"
#include "fuzz/FuzzSupport.h"
#include "host/text/HostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<ScriptError> error;
  Script s = Script::parse(text, error);
  if (error) {
    FUZZ_CHECK(s.commands.empty(), "a refused script has no commands");
    FUZZ_CHECK(error->line >= 1 && !error->message.empty(), "the error names its line");
    return 0;
  }
  int line = 0;
  for (const auto& c : s.commands) {
    FUZZ_CHECK(c.line > line, "commands in line order");
    line = c.line;
    switch (c.kind) {
      case ScriptCommand::Frames:
        FUZZ_CHECK(c.a >= 0, "a frame count is not negative");
        break;
      case ScriptCommand::WaitFor:
        FUZZ_CHECK(c.a >= -128 && c.a <= 127 && c.b >= 1, "a command code and a frame limit");
        break;
      case ScriptCommand::Inject:
        FUZZ_CHECK(c.a >= -128 && c.a <= 127, "a command code");
        break;
      case ScriptCommand::Type:
        FUZZ_CHECK(!c.text.empty() && HostText::isValidUtf8(c.text), "typed text is valid UTF-8");
        break;
      case ScriptCommand::Screenshot:
        FUZZ_CHECK(!c.text.empty() && c.text.front() != '.' && c.text.find('/') == std::string::npos,
                   "a screenshot name is a plain file name");
        break;
      case ScriptCommand::Key:
      case ScriptCommand::Server:
        FUZZ_CHECK(!c.text.empty(), "a name or words");
        break;
      default:
        break;
    }
  }
  return 0;
}
