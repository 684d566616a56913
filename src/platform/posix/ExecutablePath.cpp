/*
 * Reads the running program's path from the /proc/self/exe link; empty when unreadable.
 */
#include "platform/ExecutablePath.h"

#include <system_error>

namespace vd {

std::filesystem::path RunningExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return path;
}

}  // namespace vd
