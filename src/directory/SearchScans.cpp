/*
 * Runs the entry matchers over the prepared texts and appends each hit's index, in table order, to
 * the cleared list. The reverse look-up chains the residential and organisation scans into one
 * list under PhoneSearchCap, stopping each scan as soon as the cap is met.
 */
#include "directory/SearchScans.h"

#include <algorithm>
#include <cstddef>

#include "directory/CompiledPattern.h"
#include "directory/EntryMatchers.h"

namespace vd {

void CollectFlatMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out) {
  out.clear();
  FlatMatcher(texts, query).forEachMatch([&out](std::size_t i) {
    out.append(i);
    return true;
  });
}

void CollectOrgMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out) {
  out.clear();
  OrgMatcher(texts, query).forEachMatch([&out](std::size_t j) {
    out.append(j);
    return true;
  });
}

void CollectPhoneMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out) {
  out.clear();
  // The offset comes from the prepared texts, so organisation lines are numbered after exactly the
  // residential entries that were scanned.
  const std::size_t flatCount = texts.flatCount();
  // Once the cap is reached, further matches are dropped: the scan can stop there.
  FlatMatcher(texts, query).forEachMatch([&out](std::size_t i) {
    out.append(i, PhoneSearchCap);
    return out.count < PhoneSearchCap;
  });
  // Residential hits alone filled the cap, so the organisation scan is skipped entirely.
  if (out.count >= PhoneSearchCap) return;
  OrgMatcher(texts, query).forEachMatch([&out, flatCount](std::size_t j) {
    out.append(flatCount + j, PhoneSearchCap);
    return out.count < PhoneSearchCap;
  });
}

void CollectCodeMatches(const SearchTexts& texts, const QuerySet& query, CodeResultList& out) {
  out.clear();
  // The town pattern travels in the phonePattern slot, where runCodesSearch loads the town field.
  const CompiledPattern pattern(PatternText(query.phonePattern));
  const TextColumn& towns = texts.codeTowns();
  for (std::size_t i = 0; i < towns.size(); ++i) {
    if (pattern.matches(towns[i])) out.append(i);
  }
}

}  // namespace vd
