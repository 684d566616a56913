#include "platform/SharedFolderLinks.h"

namespace vd {

// Windows folders have no sticky bit, so no folder is shared in the way the rule guards against.
std::optional<std::filesystem::path> LinkNotToFollow(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace vd
