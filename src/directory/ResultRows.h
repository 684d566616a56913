// The rows of the four virtual result lists, built from the tables each time the list view asks
// for one: the running number r + 1, then the column texts (Windows-1251). Nothing is cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "directory/DirectoryTables.h"
#include "directory/ResultRow.h"

namespace vd {

// Each fills row r of a list whose entries are `results`; r past the end gives an empty row.
void FlatResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                     std::size_t r, ResultRow& row);
void OrgResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                    std::size_t r, ResultRow& row);
// Values below flatCount are residential entries, the others organisation lines + flatCount.
void PhoneResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                      std::size_t r, ResultRow& row);
void CodesResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                      std::size_t r, ResultRow& row);

}  // namespace vd
