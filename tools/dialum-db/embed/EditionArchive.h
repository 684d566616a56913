// The archive an edition travels in, made in memory: the three database files, the help page the
// program's «Справка» opens and the text that names the town and the edition.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "payload/Edition.h"
#include "tables/DirectoryFileWriter.h"

namespace vd::dialumdb {

struct EditionFiles {
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> flat;
  std::vector<std::uint8_t> org;
  std::vector<std::uint8_t> help;
  Edition edition;
};

// "town = …\nedition = …\n", or std::invalid_argument saying why the program could not show it.
std::string EditionText(const Edition& edition);

// The help page inside the archive `program` carries; std::runtime_error when it carries none
// that loads.
std::vector<std::uint8_t> CarriedHelpPage(const std::filesystem::path& program);

// The entries in the order the publisher's guide packs them, stamped `modified` (seconds since
// 1970), with the method that packs them smallest.
std::vector<std::uint8_t> PackEdition(const EditionFiles& files, std::int64_t modified);

// Unpacks `archive` through the program's own loading sequence and compares every file with what
// was packed; std::runtime_error naming the first that differs.
void CheckEditionArchive(std::span<const std::uint8_t> archive, const EditionFiles& files);

}  // namespace vd::dialumdb
