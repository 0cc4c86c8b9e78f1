// Finding the installed data from the executable's own place.
#include "host/platform/HostInstall.h"

#include <system_error>

// Climbs from the executable's resolved path to its prefix: /opt/x/bin/app gives /opt/x/bin, then
// /opt/x/share/torvane; a failed lookup at either stage yields an empty path, not an exception.
std::filesystem::path HostInstall::executableDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path HostInstall::shareDir() {
  std::filesystem::path bin = executableDir();
  if (bin.empty()) return {};
  std::filesystem::path share = bin.parent_path() / "share" / "torvane";
  std::error_code ec;
  return std::filesystem::is_directory(share, ec) ? share : std::filesystem::path();
}
