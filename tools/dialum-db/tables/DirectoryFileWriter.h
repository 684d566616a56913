// Writes the three database files from source rows. The rows must have passed the source checks
// (capacities, ids in range, at most 255 entries per number, texts of at most 255 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tables/DirectorySource.h"

namespace vd::dialumdb {

struct EncodedDirectory {
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> flat;
  std::vector<std::uint8_t> org;
  // Which row of residents / organisationLines became entry i of flat.vdb / org.vdb.
  std::vector<std::size_t> residentOrder;
  std::vector<std::size_t> lineOrder;
};

EncodedDirectory EncodeDirectory(const DirectorySource& source);

}  // namespace vd::dialumdb
