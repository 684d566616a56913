#include "payload/PrivateTempDirectory.h"

#include "payload/LoadErrors.h"
#include "platform/InterruptCleanup.h"
#include "platform/PrivateDirectory.h"

namespace vd {

PrivateTempDirectory::PrivateTempDirectory(const std::filesystem::path& parent,
                                           std::string_view prefix)
    : path_(CreatePrivateDirectory(parent, prefix)) {
  if (path_.empty()) throw UnpackError("cannot make a private temporary directory");
  removal_ = std::make_unique<RemovedOnInterrupt>(path_);
}

PrivateTempDirectory::~PrivateTempDirectory() {
  RemoveDirectoryTree(path_);
  removal_.reset();
}

std::filesystem::path PrivateTempDirectory::SystemTempParent() {
  return UserTemporaryDirectory();
}

}  // namespace vd
