#include "payload/PrivateTempDirectory.h"

#include <string>
#include <system_error>
#include <vector>

#include "payload/LoadErrors.h"

#ifdef _WIN32
#include <random>
#else
#include <stdlib.h>
#endif

namespace vd {
namespace {

#ifdef _WIN32
// The user's temporary directory on Windows is already the user's own; an unguessable name that
// did not exist before is what keeps two runs apart.
std::filesystem::path MakeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        parent / (std::string(prefix) + std::to_string(random()) + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) return candidate;
  }
  return {};
}
#else
// mkdtemp makes the directory with mode 0700 and fails rather than reuse anything that exists.
std::filesystem::path MakeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix) {
  const std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return {};
  return std::filesystem::path(name.data());
}
#endif

}  // namespace

PrivateTempDirectory::PrivateTempDirectory(const std::filesystem::path& parent,
                                           std::string_view prefix)
    : path_(MakeUniqueDirectory(parent, prefix)) {
  if (path_.empty()) throw UnpackError("cannot make a private temporary directory");
}

PrivateTempDirectory::~PrivateTempDirectory() {
  // remove_all takes links away without following them.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path PrivateTempDirectory::SystemTempParent() {
  std::error_code error;
  std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  if (error) return std::filesystem::current_path(error);
  return parent;
}

}  // namespace vd
