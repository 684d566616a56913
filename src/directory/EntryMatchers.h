// The record tests of the residential and organisation searches. A pattern that is exactly "**"
// is no condition and is not tested at all (nor is any other pattern that every text matches). The
// reverse look-up uses the same tests with every pattern but the phone set to "**".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "directory/CompiledPattern.h"
#include "directory/QuerySet.h"
#include "directory/SearchTexts.h"

namespace vd {

// The patterns of one run, prepared once instead of once per entry.
struct ActivePatterns {
  explicit ActivePatterns(const QuerySet& query) noexcept;

  CompiledPattern phone, name, sub, address;
  bool phoneActive, nameActive, subActive, addressActive;
};

// The column whose texts a scan looks through first, and the piece it looks for there.
struct MatchCandidates {
  const TextColumn* column = nullptr;
  std::string_view piece;
  bool proves = false;  // containing the piece is the whole condition on that column
  std::uint32_t rarity = 0;
};

// Residential entry i: surname and initials (unless both patterns are "**"), then the phone as
// plain decimal digits, then the address text; the first failing condition decides.
class FlatMatcher {
 public:
  FlatMatcher(const SearchTexts& texts, const QuerySet& query) noexcept
      : texts_(texts), patterns_(query) {}
  // A condition on the column `proven` is taken as met: the caller found its text by it.
  bool operator()(std::size_t i, const TextColumn* proven = nullptr) const noexcept;

  // Calls visit(i) for every matching entry in ascending order until visit returns false.
  template <typename Visit>
  void forEachMatch(Visit visit) const {
    // A surname typed from its start names a few entries that one look-up in surname order
    // finds; they are then taken in entry order like any others.
    const std::string_view prefix = surnamePrefix();
    if (!prefix.empty()) {
      const std::span<const std::uint16_t> found = texts_.flatSurnamesStartingWith(prefix);
      std::vector<std::uint16_t> candidates(found.begin(), found.end());
      std::sort(candidates.begin(), candidates.end());
      const TextColumn* proven = patterns_.name.isPrefix() ? &texts_.flatSurnames() : nullptr;
      for (const std::uint16_t i : candidates) {
        if ((*this)(i, proven) && !visit(i)) return;
      }
      return;
    }
    ForEachMatch(*this, texts_.flatCount(), Candidates(), visit);
  }

 private:
  using CandidateSource = MatchCandidates;
  CandidateSource Candidates() const noexcept;
  std::string_view surnamePrefix() const noexcept;
  template <typename Matcher, typename Visit>
  friend void ForEachMatch(const Matcher&, std::size_t, const typename Matcher::CandidateSource&,
                           Visit);

  const SearchTexts& texts_;
  ActivePatterns patterns_;
};

// Organisation line j: organisation name, department, phone as at least five digits with leading
// zeros, organisation address. Missing organisations and departments match as empty texts.
class OrgMatcher {
 public:
  OrgMatcher(const SearchTexts& texts, const QuerySet& query) noexcept
      : texts_(texts), patterns_(query) {}
  bool operator()(std::size_t j, const TextColumn* proven = nullptr) const noexcept;

  template <typename Visit>
  void forEachMatch(Visit visit) const {
    ForEachMatch(*this, texts_.orgLineCount(), Candidates(), visit);
  }

 private:
  using CandidateSource = MatchCandidates;
  CandidateSource Candidates() const noexcept;
  template <typename Matcher, typename Visit>
  friend void ForEachMatch(const Matcher&, std::size_t, const typename Matcher::CandidateSource&,
                           Visit);

  const SearchTexts& texts_;
  ActivePatterns patterns_;
};

// Every entry that matches contains the candidate piece in the candidate column, so when there is
// one, only the texts that contain it are tested in full; otherwise every entry is.
template <typename Matcher, typename Visit>
void ForEachMatch(const Matcher& matcher, std::size_t count,
                  const typename Matcher::CandidateSource& source, Visit visit) {
  if (source.column != nullptr) {
    const TextColumn* proven = source.proves ? source.column : nullptr;
    source.column->forEachContaining(
        source.piece, [&](std::size_t i) { return i >= count || !matcher(i, proven) || visit(i); });
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (matcher(i) && !visit(i)) return;
  }
}

bool FlatEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t i) noexcept;
bool OrgEntryMatches(const SearchTexts& texts, const QuerySet& query, std::size_t j) noexcept;

}  // namespace vd
