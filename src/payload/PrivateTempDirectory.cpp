/*
 * Makes a private directory inside a parent after sweeping away abandoned ones with the same
 * prefix, registers it for removal should the program be interrupted, and removes its whole tree
 * when the object is destroyed.
 */
#include "payload/PrivateTempDirectory.h"

#include "payload/LoadErrors.h"
#include "platform/InterruptCleanup.h"
#include "platform/PrivateDirectory.h"

namespace vd {

namespace {

// Before a new one is made, the ones that killed runs left behind go.
std::filesystem::path CreateAfterClearingLeftovers(const std::filesystem::path& parent,
                                                   std::string_view prefix) {
  RemoveAbandonedPrivateDirectories(parent, prefix);
  return CreatePrivateDirectory(parent, prefix);
}

}  // namespace

PrivateTempDirectory::PrivateTempDirectory(const std::filesystem::path& parent,
                                           std::string_view prefix)
    : path_(CreateAfterClearingLeftovers(parent, prefix)) {
  // An empty path from the creation step is taken as its failure; nothing is registered for
  // interrupt removal then.
  if (path_.empty()) throw UnpackError("cannot make a private temporary directory");
  removal_ = std::make_unique<RemovedOnInterrupt>(path_);
}

PrivateTempDirectory::~PrivateTempDirectory() {
  // The tree goes first and the interrupt registration only afterwards, so the directory stays
  // covered until it is gone.
  RemoveDirectoryTree(path_);
  removal_.reset();
}

std::filesystem::path PrivateTempDirectory::SystemTempParent() {
  return UserTemporaryDirectory();
}

}  // namespace vd
