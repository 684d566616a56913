// The scans of the four searches: every entry in table order is tested against the QuerySet and
// the indexes of those that pass are appended to the list, which is cleared first.
#pragma once

#include "directory/DirectoryTables.h"
#include "directory/LetterMatching.h"
#include "directory/QuerySet.h"
#include "directory/ResultList.h"
#include "directory/SearchTexts.h"

namespace vd {

void CollectFlatMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out);
void CollectOrgMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out);

// Residential entries as their own index, then organisation lines as their index + flatCount,
// keeping the first PhoneSearchCap matches.
void CollectPhoneMatches(const SearchTexts& texts, const QuerySet& query, ResultList& out);

// Rows whose settlement matches phonePattern, "**" included (it matches every settlement).
// The town names are those of the texts, folded as the query is.
void CollectCodeMatches(const SearchTexts& texts, const QuerySet& query, CodeResultList& out);

}  // namespace vd
