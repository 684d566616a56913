/*
 * Builds the match texts column by column from the tables, and an index of entries by surname for
 * prefix look-ups. TextColumn stores its texts back to back in one pool with start offsets and
 * keeps a count of every byte value for choosing a scan's rarest byte. prepare refills every
 * column unless the generation and clamped sizes already match, then sorts the surname index that
 * flatSurnamesStartingWith binary-searches.
 */
#include "directory/SearchTexts.h"

#include <algorithm>

#include "directory/EntryTexts.h"

namespace vd {

void TextColumn::clear(std::size_t expected) {
  pool_.clear();
  // The reservation is only a size hint; the pool grows past it when texts are longer.
  pool_.reserve(expected * 24);
  // starts_ keeps one entry more than there are texts, so text i spans starts_[i] to starts_[i+1]:
  // after adding "AB" and "C" it holds 0, 2, 3.
  starts_.assign(1, 0);
  starts_.reserve(expected + 1);
  byteCounts_.fill(0);
}

void TextColumn::add(std::string_view text, LetterMatching letters) {
  const std::size_t start = pool_.size();
  pool_.append(text);
  // Folding happens before the counting, so byteCounts_ and rarestByte see the same bytes a folded
  // query is made of.
  if (letters == LetterMatching::YoAsYe) FoldYoInPlace(pool_.data() + start, text.size());
  for (std::size_t k = start; k < pool_.size(); ++k)
    ++byteCounts_[static_cast<unsigned char>(pool_[k])];
  starts_.push_back(static_cast<std::uint32_t>(pool_.size()));
}

void SearchTexts::prepare(std::uint64_t loadGeneration) {
  // Counts are clamped to the capacities, so no text is built past the fixed entry arrays.
  const std::size_t flatCount = std::min<std::size_t>(tables_.flatCount, kFlatEntryCapacity);
  const std::size_t orgCount = std::min<std::size_t>(tables_.orgEntryCount, kOrgEntryCapacity);
  const std::size_t codeCount = std::min<std::size_t>(tables_.codeCount, kDialingCodeCapacity);
  // All three sizes must match too; see the header for why a same-size refill needs a new
  // generation.
  if (prepared_ && preparedGeneration_ == loadGeneration && flatPhone_.size() == flatCount &&
      orgPhone_.size() == orgCount && codeTown_.size() == codeCount) {
    return;
  }
  prepared_ = true;
  preparedGeneration_ = loadGeneration;

  flatSurname_.clear(flatCount);
  flatInitials_.clear(flatCount);
  flatPhone_.clear(flatCount);
  flatAddress_.clear(flatCount);
  for (std::size_t i = 0; i < flatCount; ++i) {
    const FlatEntry& entry = tables_.FlatEntries[i];
    const NameParts name = SplitNameText(entry.nameText);
    flatSurname_.add(name.surname, letters_);
    flatInitials_.add(name.initials, letters_);
    flatPhone_.add(FlatPhoneText(entry.phone), letters_);
    flatAddress_.add(FlatAddressText(tables_, entry), letters_);
  }
  // Any byte order keeps the surnames that share a prefix together; plain unsigned bytes will do.
  surnameOrder_.resize(flatCount);
  for (std::size_t i = 0; i < flatCount; ++i) surnameOrder_[i] = static_cast<std::uint16_t>(i);
  // The stable sort keeps equal surnames in entry order.
  std::stable_sort(
      surnameOrder_.begin(), surnameOrder_.end(),
      [this](std::uint16_t a, std::uint16_t b) { return flatSurname_[a] < flatSurname_[b]; });

  orgName_.clear(orgCount);
  orgDepartment_.clear(orgCount);
  orgPhone_.clear(orgCount);
  orgAddress_.clear(orgCount);
  for (std::size_t j = 0; j < orgCount; ++j) {
    const OrgEntry& line = tables_.OrgEntries[j];
    orgName_.add(OrgNameForMatching(tables_, line), letters_);
    orgDepartment_.add(DepartmentForMatching(tables_, line), letters_);
    orgPhone_.add(OrgPhoneText(line.phone), letters_);
    orgAddress_.add(OrgAddressForMatching(tables_, line), letters_);
  }

  codeTown_.clear(codeCount);
  for (std::size_t i = 0; i < codeCount; ++i)
    codeTown_.add(tables_.DialingCodes[i].settlement, letters_);
}

std::span<const std::uint16_t> SearchTexts::flatSurnamesStartingWith(
    std::string_view prefix) const noexcept {
  // Each surname is cut to the prefix length, so between lower_bound and upper_bound every cut
  // surname equals the prefix; an empty prefix cuts all to empty and returns the whole index.
  const auto head = [&](std::uint16_t i) { return flatSurname_[i].substr(0, prefix.size()); };
  const auto first =
      std::lower_bound(surnameOrder_.begin(), surnameOrder_.end(), prefix,
                       [&](std::uint16_t i, std::string_view p) { return head(i) < p; });
  const auto last =
      std::upper_bound(first, surnameOrder_.end(), prefix,
                       [&](std::string_view p, std::uint16_t i) { return p < head(i); });
  // The span points into surnameOrder_ and stays valid only until the next rebuild.
  return {first, last};
}

}  // namespace vd
