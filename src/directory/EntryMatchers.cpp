#include "directory/EntryMatchers.h"

#include "common/MatchPattern.h"
#include "directory/EntryTexts.h"

namespace vd {

ActivePatterns::ActivePatterns(const QuerySet& query) noexcept
    : phone(PatternText(query.phonePattern)),
      name(PatternText(query.namePattern)),
      sub(PatternText(query.subPattern)),
      address(PatternText(query.addressPattern)),
      phoneActive(phone != NoConditionPattern),
      nameActive(name != NoConditionPattern),
      subActive(sub != NoConditionPattern),
      addressActive(address != NoConditionPattern) {}

bool FlatMatcher::operator()(std::size_t i) const {
  const FlatEntry& entry = tables_.FlatEntries[i];
  if (patterns_.nameActive || patterns_.subActive) {
    const NameParts parts = SplitNameText(entry.nameText);
    if (!MatchPattern(parts.surname, patterns_.name)) return false;
    if (!MatchPattern(parts.initials, patterns_.sub)) return false;
  }
  if (patterns_.phoneActive && !MatchPattern(FlatPhoneText(entry.phone), patterns_.phone)) {
    return false;
  }
  if (patterns_.addressActive &&
      !MatchPattern(FlatAddressText(tables_, entry), patterns_.address)) {
    return false;
  }
  return true;
}

bool OrgMatcher::operator()(std::size_t i) const {
  const OrgEntry& line = tables_.OrgEntries[i];
  if (patterns_.nameActive && !MatchPattern(OrgNameForMatching(tables_, line), patterns_.name)) {
    return false;
  }
  if (patterns_.subActive && !MatchPattern(DepartmentForMatching(tables_, line), patterns_.sub)) {
    return false;
  }
  if (patterns_.phoneActive && !MatchPattern(OrgPhoneText(line.phone), patterns_.phone)) {
    return false;
  }
  if (patterns_.addressActive &&
      !MatchPattern(OrgAddressForMatching(tables_, line), patterns_.address)) {
    return false;
  }
  return true;
}

bool FlatEntryMatches(const DirectoryTables& tables, const QuerySet& query, std::size_t i) {
  return FlatMatcher(tables, query)(i);
}

bool OrgEntryMatches(const DirectoryTables& tables, const QuerySet& query, std::size_t i) {
  return OrgMatcher(tables, query)(i);
}

}  // namespace vd
