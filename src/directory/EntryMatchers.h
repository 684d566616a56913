// The record tests of the residential and organisation searches. A pattern that is exactly "**"
// is no condition: its text is not even built. The reverse look-up uses the same tests with
// every pattern but the phone set to "**".
#pragma once

#include <cstddef>
#include <string_view>

#include "directory/DirectoryTables.h"
#include "directory/QuerySet.h"

namespace vd {

// The patterns of one run, read once instead of once per entry.
struct ActivePatterns {
  explicit ActivePatterns(const QuerySet& query) noexcept;

  std::string_view phone, name, sub, address;
  bool phoneActive, nameActive, subActive, addressActive;
};

// Residential entry i: surname and initials (unless both patterns are "**"), then the phone as
// plain decimal digits, then the address text; the first failing condition decides.
class FlatMatcher {
 public:
  FlatMatcher(const DirectoryTables& tables, const QuerySet& query) noexcept
      : tables_(tables), patterns_(query) {}
  bool operator()(std::size_t i) const;

 private:
  const DirectoryTables& tables_;
  ActivePatterns patterns_;
};

// Organisation line i: organisation name, department, phone as at least five digits with leading
// zeros, organisation address. Missing organisations and departments match as empty texts.
class OrgMatcher {
 public:
  OrgMatcher(const DirectoryTables& tables, const QuerySet& query) noexcept
      : tables_(tables), patterns_(query) {}
  bool operator()(std::size_t i) const;

 private:
  const DirectoryTables& tables_;
  ActivePatterns patterns_;
};

bool FlatEntryMatches(const DirectoryTables& tables, const QuerySet& query, std::size_t i);
bool OrgEntryMatches(const DirectoryTables& tables, const QuerySet& query, std::size_t i);

}  // namespace vd
