#include "directory/SearchScans.h"

#include <algorithm>
#include <cstddef>
#include <string>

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
  const std::size_t flatCount = texts.flatCount();
  // Once the cap is reached, further matches are dropped: the scan can stop there.
  FlatMatcher(texts, query).forEachMatch([&out](std::size_t i) {
    out.append(i, PhoneSearchCap);
    return out.count < PhoneSearchCap;
  });
  if (out.count >= PhoneSearchCap) return;
  OrgMatcher(texts, query).forEachMatch([&out, flatCount](std::size_t j) {
    out.append(flatCount + j, PhoneSearchCap);
    return out.count < PhoneSearchCap;
  });
}

void CollectCodeMatches(const DirectoryTables& tables, const QuerySet& query,
                        LetterMatching letters, CodeResultList& out) {
  out.clear();
  const CompiledPattern pattern(PatternText(query.phonePattern));
  const std::size_t n = std::min<std::size_t>(tables.codeCount, kDialingCodeCapacity);
  std::string folded;  // the table is a few hundred towns: folding each one as it comes is enough
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view town = tables.DialingCodes[i].settlement;
    if (letters == LetterMatching::YoAsYe) {
      folded.assign(town);
      FoldYoInPlace(folded.data(), folded.size());
      town = folded;
    }
    if (pattern.matches(town)) out.append(i);
  }
}

}  // namespace vd
