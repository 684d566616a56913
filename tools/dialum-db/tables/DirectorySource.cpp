/*
 * Finds the highest department id below kDepartmentCapacity that no row uses: it marks the used
 * ids, then scans downward for the first free one.
 */
#include "tables/DirectorySource.h"

#include <vector>

#include "directory/DirectoryTables.h"

namespace vd::dialumdb {

std::optional<std::uint16_t> NoDepartmentId(const std::vector<DepartmentRow>& departments) {
  std::vector<bool> taken(kDepartmentCapacity);
  for (const DepartmentRow& row : departments) {
    // Ids at or above capacity are ignored and take no slot.
    if (row.id < taken.size()) taken[row.id] = true;
  }
  for (std::size_t id = kDepartmentCapacity; id-- > 0;) {
    if (!taken[id]) return static_cast<std::uint16_t>(id);
  }
  return std::nullopt;
}

}  // namespace vd::dialumdb
