// Script parsing.
#include "client/Script.h"

#include <cctype>
#include <charconv>

#include "host/text/HostText.h"

namespace {

// Turns script text into a list of commands, one for each line that is not blank or a comment, and
// stops at the first bad line. parse cuts out a line, splits it into words that are views into the
// caller's text, and picks a branch by the first word. That branch checks the words and fills one
// ScriptCommand, which is appended at the end of the loop. Numbers and hex are accepted only when
// the whole word is used up, while free text is cut from the trimmed line so that its inner blanks
// survive.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// from_chars must stop exactly at the end of the word, so "12x", "+5", an empty word and a number
// too large for T all fail. T is int for coordinates and codes, and int64_t for the clock.
template <class T>
bool toInt(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Reads two digits a byte in either case, so "0aFF" appends 10 and 255. An empty string succeeds
// and appends nothing. After a bad pair, the bytes before it are still in out.
bool toBytes(std::string_view hex, std::vector<uint8_t>& out) {
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
    // The end check catches a pair such as "1g", where from_chars succeeds after a single digit.
    if (ec != std::errc() || p != hex.data() + i + 2) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// The text after the first word, with the blanks around it removed.
std::string_view rest(std::string_view line, std::string_view first) {
  // first must occur in line. parse passes the line's own first word, and the leading blanks are
  // already gone, so the match is at position 0.
  size_t at = line.find(first) + first.size();
  std::string_view r = line.substr(at);
  while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.remove_suffix(1);
  return r;
}

}  // namespace

Script Script::parse(std::string_view text, std::optional<ScriptError>& error) {
  Script script;
  error.reset();
  int lineNo = 0;
  size_t pos = 0;
  // The loop also runs at pos == size, and a last line without a newline sets pos to size + 1 to
  // end it. For "quit\n" the passes start at 0 and 5, and the second sees an empty line that is
  // skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = line;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // "type" keeps a "#" in its text; every other command may carry a trailing comment.
    auto w = words(trimmed);
    // There is at least one word here, because the trimmed line is not empty and does not start
    // with a blank.
    std::string_view cmd = w[0];
    if (cmd != "type") {
      if (size_t hash = trimmed.find('#'); hash != std::string_view::npos) trimmed = trimmed.substr(0, hash);
      w = words(trimmed);
    }
    // Commands gathered from earlier lines are dropped, so a caller cannot run the first half of a
    // broken script. recorded and header keep what an earlier line set.
    auto fail = [&](const std::string& msg) {
      error = ScriptError{lineNo, msg};
      script.commands.clear();
      return script;
    };
    ScriptCommand c;
    c.line = lineNo;
    // Wants exactly n numbers after the command word, so a surplus word fails as a missing one
    // does. "tap 10 20" has three words for n = 2.
    auto needInts = [&](size_t n, int* out[]) -> bool {
      if (w.size() != n + 1) return false;
      for (size_t i = 0; i < n; ++i)
        if (!toInt(w[i + 1], *out[i])) return false;
      return true;
    };
    if (cmd == "frames") {
      c.kind = ScriptCommand::Frames;
      int* out[] = {&c.a};
      if (!needInts(1, out) || c.a < 0) return fail("frames needs a count: frames N");
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
      c.kind = cmd == "tap"    ? ScriptCommand::Tap
               : cmd == "down" ? ScriptCommand::Down
               : cmd == "move" ? ScriptCommand::Move
                               : ScriptCommand::Up;
      int* out[] = {&c.a, &c.b};
      if (!needInts(2, out)) return fail(std::string(cmd) + " needs two coordinates: " + std::string(cmd) + " X Y");
    } else if (cmd == "wheel") {
      c.kind = ScriptCommand::Wheel;
      int* out[] = {&c.a};
      if (!needInts(1, out)) return fail("wheel needs a step count: wheel N");
    } else if (cmd == "key") {
      c.kind = ScriptCommand::Key;
      c.text = std::string(rest(trimmed, cmd));
      // A carriage return splits no word but is trimmed from the name, so check the name itself.
      if (w.size() < 2 || c.text.empty()) return fail("key needs a key name: key NAME");
    } else if (cmd == "type") {
      c.kind = ScriptCommand::Type;
      c.text = std::string(rest(trimmed, cmd));
      if (c.text.empty()) return fail("type needs a text: type TEXT");
      if (!HostText::isValidUtf8(c.text)) return fail("type text is not valid UTF-8");
    } else if (cmd == "waitfor") {
      c.kind = ScriptCommand::WaitFor;
      // The frame limit when the third word is left out: "waitfor 5" waits up to 600 frames,
      // "waitfor 5 30" up to 30.
      c.b = 600;
      if (w.size() < 2 || w.size() > 3 || !toInt(w[1], c.a) || (w.size() == 3 && !toInt(w[2], c.b)) || c.b < 1)
        return fail("waitfor needs a command code and an optional frame limit: waitfor CMD [MAXFRAMES]");
      // Codes travel as int8_t, and the runner uses code + 128 as an index into 256 counters, so a
      // wider value must not get past this point.
      if (c.a < -128 || c.a > 127) return fail("command code out of range -128..127");
    } else if (cmd == "inject") {
      c.kind = ScriptCommand::Inject;
      if (w.size() < 2 || w.size() > 3 || !toInt(w[1], c.a)) return fail("inject needs a command code: inject CMD HEX");
      if (c.a < -128 || c.a > 127) return fail("command code out of range -128..127");
      if (w.size() == 3 && !toBytes(w[2], c.bytes)) return fail("inject payload is not an even count of hex digits");
    } else if (cmd == "screenshot") {
      c.kind = ScriptCommand::Screenshot;
      if (w.size() != 2) return fail("screenshot needs a name: screenshot NAME");
      c.text = std::string(w[1]);
      // The name becomes a file in the screenshot folder: no folders, no dots at the start.
      for (char ch : c.text)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.'))
          return fail("screenshot name may hold only letters, digits, '-', '_' and '.'");
      // The name has at least one character, since words() yields no empty words, so front() is
      // valid.
      if (c.text.front() == '.') return fail("screenshot name may not start with '.'");
    } else if (cmd == "server") {
      c.kind = ScriptCommand::Server;
      c.text = std::string(rest(trimmed, cmd));
      if (c.text.empty()) return fail("server needs words: server WORDS...");
    } else if (cmd == "recorded") {
      c.kind = ScriptCommand::Recorded;
      c.text = std::string(rest(trimmed, cmd));
      // Blank lines and comments may stand before the header, because they add no command.
      if (!script.commands.empty()) return fail("recorded is the header: the first line");
      script.recorded = true;
      script.header = c.text;
    } else if (cmd == "ready" || cmd == "connected") {
      c.kind = cmd == "ready" ? ScriptCommand::Ready : ScriptCommand::Connected;
      if (w.size() != 1) return fail(std::string(cmd) + " takes nothing");
    } else if (cmd == "lost") {
      c.kind = ScriptCommand::Lost;
      c.text = std::string(rest(trimmed, cmd));
    } else if (cmd == "clock") {
      c.kind = ScriptCommand::Clock;
      if (w.size() != 2 || !toInt(w[1], c.ms) || c.ms < 0) return fail("clock needs milliseconds: clock MS");
    } else if (cmd == "recv") {
      c.kind = ScriptCommand::Recv;
      if (w.size() < 2 || w.size() > 3 || !toInt(w[1], c.a)) return fail("recv needs a command code: recv CMD HEX");
      if (c.a < -128 || c.a > 127) return fail("command code out of range -128..127");
      // The recorder writes an empty payload as "recv 5" and a trailing blank. That splits into
      // two words, so the hex is skipped and the bytes stay empty.
      if (w.size() == 3 && !toBytes(w[2], c.bytes)) return fail("recv payload is not an even count of hex digits");
    } else if (cmd == "input") {
      c.kind = ScriptCommand::Input;
      // ints is how many numbers follow the kind. The text kind carries hex instead and is handled
      // apart, so its 0 is not used for a check.
      struct Form {
        const char* name;
        ScriptCommand::InputKind kind;
        size_t ints;
      };
      static constexpr Form forms[] = {
          {"down", ScriptCommand::InDown, 2},       {"move", ScriptCommand::InMove, 2},
          {"up", ScriptCommand::InUp, 2},           {"wheel", ScriptCommand::InWheel, 1},
          {"keydown", ScriptCommand::InKeyDown, 2}, {"keyup", ScriptCommand::InKeyUp, 1},
          {"text", ScriptCommand::InText, 0},       {"clientkey", ScriptCommand::InClientKey, 1}};
      const Form* form = nullptr;
      for (const Form& f : forms)
        if (w.size() >= 2 && w[1] == f.name) form = &f;
      if (!form) return fail("input needs a kind: down, move, up, wheel, keydown, keyup, text or clientkey");
      c.input = form->kind;
      if (form->kind == ScriptCommand::InText) {
        if (w.size() != 3 || !toBytes(w[2], c.bytes)) return fail("input text needs its bytes in hex");
      } else {
        int* out[] = {&c.a, &c.b};
        // "input" and the kind are two words themselves, so "input move 10 20" must have 2 + 2 =
        // 4. Kinds with one number fill only a and leave b at 0.
        if (w.size() != form->ints + 2)
          return fail("input " + std::string(form->name) + " needs " + std::to_string(form->ints) + " numbers");
        for (size_t i = 0; i < form->ints; ++i)
          if (!toInt(w[i + 2], *out[i])) return fail("input " + std::string(form->name) + " needs whole numbers");
      }
    } else if (cmd == "quit") {
      c.kind = ScriptCommand::Quit;
      if (w.size() != 1) return fail("quit takes nothing");
    } else {
      return fail("unknown command '" + std::string(cmd) + "'");
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}
