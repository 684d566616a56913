// How large the files of a directory can be at most. The capacities of the tables bound every
// database file (a record holds a few numbers and texts of at most kMaxTextLength bytes; the
// bound allows four such texts per record, far more than any record has); the help document gets
// a generous fixed limit. An archive that declares more than these cannot be a directory, so the
// loader refuses it before a byte of it reaches the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "directory/DirectoryFileLoaders.h"
#include "directory/DirectoryTables.h"
#include "payload/Database.h"

namespace vd {

inline constexpr std::uint64_t kMaxRecordBytes = 4 * (kMaxTextLength + 1) + 32;
inline constexpr std::uint64_t kMaxIndicesFileSize =
    (kStreetCapacity + kLocalityCapacity) * kMaxRecordBytes;
inline constexpr std::uint64_t kMaxFlatFileSize = kFlatEntryCapacity * kMaxRecordBytes;
inline constexpr std::uint64_t kMaxOrgFileSize =
    (kOrgEntryCapacity + kDepartmentCapacity + kOrganisationCapacity) * kMaxRecordBytes;
inline constexpr std::uint64_t kMaxHelpFileSize = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxDatabaseContents = kMaxIndicesFileSize + kMaxFlatFileSize +
                                                      kMaxOrgFileSize + kMaxHelpFileSize +
                                                      kMaxEditionFileSize;

// The bound for one of the four files or the edition text by its stored name; nullopt for any other
// name.
constexpr std::optional<std::uint64_t> MaxDatabaseFileSize(std::string_view name) {
  if (name == kIndicesFileName) return kMaxIndicesFileSize;
  if (name == kFlatFileName) return kMaxFlatFileSize;
  if (name == kOrgFileName) return kMaxOrgFileSize;
  if (name == kHelpFileName) return kMaxHelpFileSize;
  if (name == kEditionFileName) return kMaxEditionFileSize;
  return std::nullopt;
}

}  // namespace vd
