/*
 * Decides which residential entries and organisation lines satisfy a query set. ActivePatterns
 * compiles the four patterns once and marks those that can reject a text. The matchers test one
 * entry column by column and stop at the first failure. Candidates picks the column and piece that
 * the header's ForEachMatch looks up to narrow a scan, and a column passed as proven is skipped.
 */
#include "directory/EntryMatchers.h"

#include <cstdint>

namespace vd {

namespace {

// Of the active conditions that may match anywhere in their text, the one whose required piece
// holds the rarest byte of its column drives the scan. A condition anchored at the start of its
// text is cheaper to test entry by entry than to look for all over the block.
template <typename Source>
void ConsiderCandidate(Source& best, bool active, const CompiledPattern& pattern,
                       const TextColumn& column) {
  // Only a pattern beginning with a star is looked up through the column; every piece of it is a
  // candidate.
  if (!active || !pattern.startsWithStar()) return;
  for (std::size_t k = 0; k < pattern.pieceCount(); ++k) {
    const std::string_view piece = pattern.piece(k);
    // Rarity is how often the piece's rarest byte occurs in the column: a piece whose rarest byte
    // occurs 40 times beats one at 900, since fewer texts get tested in full.
    const std::uint32_t rarity = column.byteCount(piece[column.rarestByte(piece)]);
    // The first candidate is always taken because best.column is still null; on equal rarity the
    // longer piece wins.
    if (best.column == nullptr || rarity < best.rarity ||
        (rarity == best.rarity && piece.size() > best.piece.size())) {
      // proves is set only for a plain contains pattern, where finding the piece settles that
      // column's condition.
      best = Source{&column, piece, pattern.isContains(), rarity};
    }
  }
}

bool Meets(const CompiledPattern& pattern, const TextColumn& column, std::size_t i,
           const TextColumn* proven) noexcept {
  return &column == proven || pattern.matches(column[i]);
}

}  // namespace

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

bool FlatMatcher::operator()(std::size_t i, const TextColumn* proven) const noexcept {
  if (patterns_.nameActive || patterns_.subActive) {
    // Surname and initials are tested together when either pattern is active; the inactive one of
    // the two matches every text.
    if (!Meets(patterns_.name, texts_.flatSurnames(), i, proven)) return false;
    if (!Meets(patterns_.sub, texts_.flatInitialsColumn(), i, proven)) return false;
  }
  if (patterns_.phoneActive && !Meets(patterns_.phone, texts_.flatPhones(), i, proven)) {
    return false;
  }
  if (patterns_.addressActive && !Meets(patterns_.address, texts_.flatAddresses(), i, proven)) {
    return false;
  }
  return true;
}

bool OrgMatcher::operator()(std::size_t j, const TextColumn* proven) const noexcept {
  if (patterns_.nameActive && !Meets(patterns_.name, texts_.orgNames(), j, proven)) return false;
  if (patterns_.subActive && !Meets(patterns_.sub, texts_.orgDepartments(), j, proven)) {
    return false;
  }
  if (patterns_.phoneActive && !Meets(patterns_.phone, texts_.orgPhones(), j, proven)) {
    return false;
  }
  if (patterns_.addressActive && !Meets(patterns_.address, texts_.orgAddresses(), j, proven)) {
    return false;
  }
  return true;
}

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

// An empty result, as for an inactive name pattern, sends forEachMatch to the general scan.
std::string_view FlatMatcher::surnamePrefix() const noexcept {
  if (!patterns_.nameActive) return {};
  return patterns_.name.literalPrefix();
}

OrgMatcher::CandidateSource OrgMatcher::Candidates() const noexcept {
  CandidateSource best;
  ConsiderCandidate(best, patterns_.nameActive, patterns_.name, texts_.orgNames());
  ConsiderCandidate(best, patterns_.subActive, patterns_.sub, texts_.orgDepartments());
  ConsiderCandidate(best, patterns_.phoneActive, patterns_.phone, texts_.orgPhones());
  ConsiderCandidate(best, patterns_.addressActive, patterns_.address, texts_.orgAddresses());
  return best;
}

// Compiles the patterns for this one entry; scans over many entries use forEachMatch, which
// compiles them once.
bool FlatEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t i) noexcept {
  return FlatMatcher(texts, query)(i);
}

bool OrgEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t j) noexcept {
  return OrgMatcher(texts, query)(j);
}

}  // namespace vd
