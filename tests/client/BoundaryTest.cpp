// The layer changes host state only through the host's named functions: no file of features/,
// automation/ or screens/ assigns to a class-wide field of a Host* class. Hook tables handed to the
// installers are parameters, so installing is not such an assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Blanks comments and string and character literals, keeping line breaks so lines still count.
std::string codeOnly(const std::string& src) {
  // Each decision reads src while only out is overwritten, so blanking a character never changes
  // how the next one is judged.
  std::string out(src);
  enum { Code, Line, Block, Str, Chr } st = Code;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i], n = i + 1 < src.size() ? src[i + 1] : '\0';
    auto blank = [&](size_t k) {
      if (out[k] != '\n') out[k] = ' ';
    };
    switch (st) {
      // A quote right after a hex digit counts as a digit separator, so 1'000 stays code instead
      // of opening a literal that would swallow the text after it.
      case Code:
        if (c == '/' && n == '/')
          st = Line, blank(i);
        else if (c == '/' && n == '*')
          st = Block, blank(i);
        else if (c == '"')
          st = Str, blank(i);
        else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))
          st = Chr, blank(i);
        break;
      case Line:
        if (c == '\n')
          st = Code;
        else
          blank(i);
        break;
      case Block:
        // Both characters go at once and the extra step passes the slash. Read again as code, that
        // slash could pair with a following one and open a line comment.
        if (c == '*' && n == '/')
          blank(i), blank(i + 1), ++i, st = Code;
        else
          blank(i);
        break;
      case Str:
      case Chr:
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        if (c == '\\')
          blank(i), blank(i + 1), ++i;
        else if ((st == Str && c == '"') || (st == Chr && c == '\''))
          blank(i), st = Code;
        else
          blank(i);
        break;
    }
  }
  return out;
}

// 1-based lines on which host state is written directly.
std::vector<int> hostWrites(const std::string& src) {
  // Two forms match: ++ or -- before a Host name, and a Host name with a chain of [..], .x, ->x or
  // () that ends in an assignment or a postfix step. The lookahead after = lets == pass. Only
  // empty parentheses belong to the chain, so me()->x = is a write while setCamera(100, 200) is
  // not.
  static const std::regex write(
      R"((\+\+|--)\s*Host\w*::\w+|\bHost\w*::\w+(\s*(\[[^\]]*\]|\.\w+|->\w+|\(\)))*\s*(=(?!=)|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=|\+\+|--))");
  std::vector<int> lines;
  std::string code = codeOnly(src);
  std::istringstream in(code);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (std::regex_search(line, write)) lines.push_back(n);
  return lines;
}

}  // namespace

TEST(LayerBoundary, TheScannerSeesWritesAndNothingElse) {
  struct Case {
    const char* code;
    bool write;
  } cases[] = {
      {"HostCanvas::wheelDelta = 0;", true},
      {"HostGameScreen::cameraX += 1;", true},
      {"++HostCanvas::frameTick;", true},
      {"HostCanvas::frameTick--;", true},
      {"HostCanvas::keyPressed[HostKey::SLOT_FIRE] = true;", true},
      {"HostCharacter::me()->x = item.x;", true},
      {"HostGameScreen::magicTree.beans = 3;", true},
      {"if (HostCanvas::wheelDelta == 0) return;", false},
      {"if (HostCanvas::width <= 10 || HostCanvas::height != 2) return;", false},
      {"int w = HostCanvas::width / 2;", false},
      {"HostHooks& hooks = HostHooks::table(); hooks.paintOverlay = nullptr;", false},
      {"HostGameScreen::setCamera(100, 200);", false},
      {"// HostCanvas::wheelDelta = 0;", false},
      {"const char* s = \"HostCanvas::wheelDelta = 0\";", false},
      {"/* HostCanvas::wheelDelta = 0; */ int a = 1;", false},
  };
  // Each case is a single line, so it is enough to ask whether the list of writes is empty.
  for (const Case& c : cases) EXPECT_EQ(!hostWrites(c.code).empty(), c.write) << c.code;
}

TEST(LayerBoundary, NoLayerFileWritesHostStateDirectly) {
  namespace fs = std::filesystem;
  const fs::path root = TORVANE_SOURCE_DIR;
  int files = 0;
  // Offenders are gathered instead of asserted one by one, so a single failure lists them all by
  // file and line.
  std::string offenders;
  for (const char* area : {"features", "automation", "screens"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      ++files;
      for (int line : hostWrites(ss.str()))
        offenders += fs::relative(p, root).string() + ":" + std::to_string(line) + "\n";
    }
  }
  // Areas without sources would leave offenders empty, and the check below would pass with nothing
  // scanned.
  EXPECT_GT(files, 0) << "no layer sources under " << root;
  EXPECT_EQ(offenders, "") << "write host state through a named host function instead";
}
