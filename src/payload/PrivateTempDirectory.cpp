#include "payload/PrivateTempDirectory.h"

#include "payload/LoadErrors.h"
#include "platform/PrivateDirectory.h"

namespace vd {

PrivateTempDirectory::PrivateTempDirectory(const std::filesystem::path& parent,
                                           std::string_view prefix)
    : path_(CreatePrivateDirectory(parent, prefix)) {
  if (path_.empty()) throw UnpackError("cannot make a private temporary directory");
}

PrivateTempDirectory::~PrivateTempDirectory() {
  RemoveDirectoryTree(path_);
}

std::filesystem::path PrivateTempDirectory::SystemTempParent() {
  return UserTemporaryDirectory();
}

}  // namespace vd
