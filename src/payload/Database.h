// Everything the start-up load produces: the four file images and the tables built from them. The
// tables hold views into the images, so both live in one object that is never copied or moved;
// the application keeps it until the process ends.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "directory/DirectoryTables.h"
#include "directory/FileImage.h"
#include "payload/Edition.h"

namespace vd {

inline constexpr std::string_view kHelpFileName = "help.chm";

struct DatabaseImages {
  FileImage OrgImage;
  FileImage FlatImage;
  FileImage IndicesImage;
  FileImage HelpImage;
  // nullopt for an archive that names no edition: the program's own build names it then.
  std::optional<Edition> edition;
};

struct Database : DatabaseImages {
  explicit Database(DatabaseImages images) : DatabaseImages(std::move(images)) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  DirectoryTables tables;
};

}  // namespace vd
