#include "platform/EntryRights.h"

namespace vd {

// An owner is an access list's business on Windows, and what runs is decided by the name.
bool OwnedByAnother(const std::filesystem::path&) {
  return false;
}

bool HasExecuteRight(const std::filesystem::path&) {
  return false;
}

}  // namespace vd
