#include "directory/SearchScans.h"

#include <algorithm>
#include <cstddef>

#include "common/MatchPattern.h"
#include "directory/EntryMatchers.h"

namespace vd {

namespace {

std::size_t FlatEntryCount(const DirectoryTables& tables) {
  return std::min<std::size_t>(tables.flatCount, kFlatEntryCapacity);
}

std::size_t OrgLineCount(const DirectoryTables& tables) {
  return std::min<std::size_t>(tables.orgEntryCount, kOrgEntryCapacity);
}

}  // namespace

void CollectFlatMatches(const DirectoryTables& tables, const QuerySet& query, ResultList& out) {
  out.clear();
  const FlatMatcher matches(tables, query);
  const std::size_t n = FlatEntryCount(tables);
  for (std::size_t i = 0; i < n; ++i) {
    if (matches(i)) out.append(i);
  }
}

void CollectOrgMatches(const DirectoryTables& tables, const QuerySet& query, ResultList& out) {
  out.clear();
  const OrgMatcher matches(tables, query);
  const std::size_t n = OrgLineCount(tables);
  for (std::size_t j = 0; j < n; ++j) {
    if (matches(j)) out.append(j);
  }
}

void CollectPhoneMatches(const DirectoryTables& tables, const QuerySet& query, ResultList& out) {
  out.clear();
  const std::size_t flatCount = FlatEntryCount(tables);
  const FlatMatcher flatMatches(tables, query);
  for (std::size_t i = 0; i < flatCount && out.count < PhoneSearchCap; ++i) {
    if (flatMatches(i)) out.append(i, PhoneSearchCap);
  }
  const OrgMatcher orgMatches(tables, query);
  const std::size_t orgCount = OrgLineCount(tables);
  for (std::size_t j = 0; j < orgCount && out.count < PhoneSearchCap; ++j) {
    if (orgMatches(j)) out.append(flatCount + j, PhoneSearchCap);
  }
}

void CollectCodeMatches(const DirectoryTables& tables, const QuerySet& query, CodeResultList& out) {
  out.clear();
  const std::string_view pattern = PatternText(query.phonePattern);
  const std::size_t n = std::min<std::size_t>(tables.codeCount, kDialingCodeCapacity);
  for (std::size_t i = 0; i < n; ++i) {
    if (MatchPattern(tables.DialingCodes[i].settlement, pattern)) out.append(i);
  }
}

}  // namespace vd
