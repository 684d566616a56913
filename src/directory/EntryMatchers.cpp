#include "directory/EntryMatchers.h"

namespace vd {

ActivePatterns::ActivePatterns(const QuerySet& query) noexcept
    : phone(PatternText(query.phonePattern)),
      name(PatternText(query.namePattern)),
      sub(PatternText(query.subPattern)),
      address(PatternText(query.addressPattern)),
      // A pattern that accepts every text decides nothing, "**" or not, so it is not tested.
      phoneActive(!phone.matchesEverything()),
      nameActive(!name.matchesEverything()),
      subActive(!sub.matchesEverything()),
      addressActive(!address.matchesEverything()) {}

bool FlatMatcher::operator()(std::size_t i) const noexcept {
  if (patterns_.nameActive || patterns_.subActive) {
    if (!patterns_.name.matches(texts_.flatSurname(i))) return false;
    if (!patterns_.sub.matches(texts_.flatInitials(i))) return false;
  }
  if (patterns_.phoneActive && !patterns_.phone.matches(texts_.flatPhone(i))) return false;
  if (patterns_.addressActive && !patterns_.address.matches(texts_.flatAddress(i))) return false;
  return true;
}

bool OrgMatcher::operator()(std::size_t j) const noexcept {
  if (patterns_.nameActive && !patterns_.name.matches(texts_.orgName(j))) return false;
  if (patterns_.subActive && !patterns_.sub.matches(texts_.orgDepartment(j))) return false;
  if (patterns_.phoneActive && !patterns_.phone.matches(texts_.orgPhone(j))) return false;
  if (patterns_.addressActive && !patterns_.address.matches(texts_.orgAddress(j))) return false;
  return true;
}

namespace {

// The active condition with the longest required piece drives the scan.
template <typename Source>
void ConsiderCandidate(Source& best, bool active, const CompiledPattern& pattern,
                       const TextColumn& column) {
  if (!active) return;
  const std::string_view piece = pattern.requiredPiece();
  if (piece.size() > best.piece.size()) best = Source{&column, piece};
}

}  // namespace

FlatMatcher::CandidateSource FlatMatcher::Candidates() const noexcept {
  CandidateSource best;
  const bool nameTested = patterns_.nameActive || patterns_.subActive;
  ConsiderCandidate(best, nameTested && patterns_.nameActive, patterns_.name,
                    texts_.flatSurnames());
  ConsiderCandidate(best, nameTested && patterns_.subActive, patterns_.sub,
                    texts_.flatInitialsColumn());
  ConsiderCandidate(best, patterns_.phoneActive, patterns_.phone, texts_.flatPhones());
  ConsiderCandidate(best, patterns_.addressActive, patterns_.address, texts_.flatAddresses());
  return best;
}

OrgMatcher::CandidateSource OrgMatcher::Candidates() const noexcept {
  CandidateSource best;
  ConsiderCandidate(best, patterns_.phoneActive, patterns_.phone, texts_.orgPhones());
  ConsiderCandidate(best, patterns_.addressActive, patterns_.address, texts_.orgAddresses());
  return best;
}

bool FlatEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t i) noexcept {
  return FlatMatcher(texts, query)(i);
}

bool OrgEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t j) noexcept {
  return OrgMatcher(texts, query)(j);
}

}  // namespace vd
