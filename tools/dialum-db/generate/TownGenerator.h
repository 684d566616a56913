// A synthetic town and its district for tests, benchmarks and the default database: the town and
// its villages, Soviet-era streets, residents with Belarusian and Russian surnames in their male
// and female forms, every kind of house, organisations with departments and several lines each,
// and a few references to rows that do not exist, as real data has. The same options always give
// the same directory. No real person's data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables/DirectorySource.h"

namespace vd::dialumdb {

struct TownOptions {
  std::uint64_t seed = 1;
  std::size_t residents = 25000;  // residential entries
  std::size_t organisationLines = 3000;
};

// Residents and organisation lines come in ascending phone order. Throws std::invalid_argument
// when the counts exceed what the directory holds.
DirectorySource GenerateTown(const TownOptions& options);

}  // namespace vd::dialumdb
