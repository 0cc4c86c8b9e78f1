// HostInstall: where an installed program finds its data. An executable in <prefix>/bin reads the
// art, the content and the fonts list from <prefix>/share/torvane; one run from the build tree
// finds no such folder and uses the paths the build compiled in.
#pragma once

#include <filesystem>

class HostInstall {
 public:
  // <prefix>/share/torvane of the running executable when that folder exists; empty otherwise.
  static std::filesystem::path shareDir();
  // The folder of the running executable (/proc/self/exe); empty when it cannot be read.
  static std::filesystem::path executableDir();
};
