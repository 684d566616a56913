#include "platform/PrivateDirectory.h"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <vector>

namespace vd {

// mkdtemp makes the directory with mode 0700 and fails rather than reuse anything that exists.
std::filesystem::path CreatePrivateDirectory(const std::filesystem::path& parent,
                                             std::string_view prefix) {
  const std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return {};
  return std::filesystem::path(name.data());
}

// The name here says nothing of its owner: a loader ended by a signal takes its directory away
// itself (InterruptCleanup), and only SIGKILL can leave one behind.
void RemoveAbandonedPrivateDirectories(const std::filesystem::path&, std::string_view) {}

// remove_all takes links away without following them.
bool RemoveDirectoryTree(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return !error;
}

std::filesystem::path UserTemporaryDirectory() {
  std::error_code error;
  std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  if (error) return std::filesystem::current_path(error);
  return parent;
}

}  // namespace vd
