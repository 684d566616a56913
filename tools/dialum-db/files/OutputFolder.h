// The folder the tool writes its tables or database files to, made when missing. A link on its way
// is followed unless the platform's rule for links in shared folders refuses it
// (platform/SharedFolderLinks.h).
#pragma once

#include <filesystem>

namespace vd::dialumdb {

// Throws std::runtime_error naming the link when the path passes through one that may not be
// followed; otherwise makes the folder and every one above it that is missing.
void MakeOutputFolder(const std::filesystem::path& folder);

}  // namespace vd::dialumdb
