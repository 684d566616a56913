/*
 * Makes the output folder and its missing parents, after refusing a path that passes through a
 * link the shared-folder rule says not to follow.
 */
#include "files/OutputFolder.h"

#include <stdexcept>

#include "platform/PathText.h"
#include "platform/SharedFolderLinks.h"

namespace vd::dialumdb {

void MakeOutputFolder(const std::filesystem::path& folder) {
  if (const auto link = LinkNotToFollow(folder)) {
    throw std::runtime_error(
        PathToUtf8(*link) +
        " is a symbolic link that another user made in a folder all users may write; it is "
        "not followed. Name the folder it points to, or write elsewhere");
  }
  // Runs only after the link check, so a refused link is never created through.
  std::filesystem::create_directories(folder);
}

}  // namespace vd::dialumdb
