/*
 * Sorts search result lists of entry indexes by phone, name, organisation or department.
 * ensureRanked lazily gives texts dense ranks via CompareDirectoryText and builds a whole-table
 * order by rank for each sort key. ensurePhones copies every entry's phone and notes whether the
 * phones already ascend with entry index. Both caches are rebuilt when a table count differs from
 * the cached sizes. A list is then either left alone when already ordered, filtered out of a
 * cached whole order, merged, or handed to SortByNumber with the shared scratch.
 */
#include "directory/SearchOrdering.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string_view>

#include "directory/TextCollation.h"

namespace vd {

namespace {

// Dense ranks in directory text order; equal texts share a rank, missing keys get MissingRank.
template <typename TextKeyOf>
std::vector<std::uint16_t> RankTexts(std::size_t count, TextKeyOf textKeyOf) {
  // order starts as 0..count-1. Entries whose key is missing are removed and keep MissingRank.
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::uint16_t> ranks(count, SearchOrdering::MissingRank);
  std::erase_if(order, [&](std::uint32_t i) { return !textKeyOf(i).has_value(); });
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareDirectoryText(*textKeyOf(a), *textKeyOf(b)) < 0;
  });
  std::uint16_t rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Sorted texts A, A, B give ranks 0, 0, 1, so ranks stay dense with no gaps.
    if (k > 0 && CompareDirectoryText(*textKeyOf(order[k - 1]), *textKeyOf(order[k])) != 0) {
      ++rank;
    }
    ranks[order[k]] = rank;
  }
  return ranks;
}

bool IndexesAscend(std::span<const std::uint16_t> list) {
  // greater_equal flags any pair that does not strictly rise, so a list with a repeated index does
  // not count as ascending.
  return std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) == list.end();
}

// Sets ascending when the phones never decrease with entry index, which lets later sorts skip
// work.
std::vector<std::uint32_t> PhonesOf(const auto& entries, std::size_t count, bool& ascending) {
  std::vector<std::uint32_t> phones(count);
  for (std::size_t i = 0; i < count; ++i) phones[i] = entries[i].phone;
  ascending = std::is_sorted(phones.begin(), phones.end());
  return phones;
}

// Entry numbers 0 to count-1 by ascending rank, equal ranks in entry order (a counting sort).
template <typename RankOf>
std::vector<std::uint16_t> OrderByRank(std::size_t count, RankOf rankOf) {
  // There is one bucket per rank up to MissingRank plus a leading zero, so after the prefix sums
  // starts[r] is rank r's first output slot. For example, ranks 1, 0, 1 give order 1, 0, 2.
  std::vector<std::uint32_t> starts(std::size_t{SearchOrdering::MissingRank} + 2, 0);
  for (std::size_t i = 0; i < count; ++i) ++starts[std::size_t{rankOf(i)} + 1];
  for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
  std::vector<std::uint16_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The post-increment places equal ranks in entry order.
    order[starts[rankOf(i)]++] = static_cast<std::uint16_t>(i);
  }
  return order;
}

}  // namespace

SearchOrdering::SearchOrdering(const DirectoryTables& tables)
    : tables_(tables), scratch_(std::make_unique<SortScratch>()) {}

void SearchOrdering::ensureRanked() {
  // The counts are clamped to the table capacities, so the rank and phone vectors never index past
  // the tables.
  const std::size_t flatCount = std::min<std::size_t>(tables_.flatCount, kFlatEntryCapacity);
  const std::size_t orgCount = std::min<std::size_t>(tables_.orgEntryCount, kOrgEntryCapacity);
  // The cached ranks are reused while both table counts match the cached sizes.
  if (ranked_ && flatNameRank_.size() == flatCount && orgByName_.size() == orgCount) return;
  ranked_ = true;
  flatNameRank_ = RankTexts(flatCount, [&](std::uint32_t i) {
    return std::optional<std::string_view>(tables_.FlatEntries[i].nameText);
  });
  // Organisations and departments are ranked by id over the whole capacity. Ids with no record get
  // MissingRank.
  organisationRank_ = RankTexts(kOrganisationCapacity, [&](std::uint32_t id) {
    const Organisation* organisation = tables_.FindOrganisation(id);
    return organisation ? std::optional<std::string_view>(organisation->name) : std::nullopt;
  });
  departmentRank_ =
      RankTexts(kDepartmentCapacity, [&](std::uint32_t id) { return tables_.FindDepartment(id); });

  flatByName_ = OrderByRank(flatCount, [&](std::size_t i) { return flatNameRank_[i]; });
  orgByName_ = OrderByRank(orgCount, [&](std::size_t j) {
    // The modulo keeps the id inside the rank table.
    return organisationRank_[tables_.OrgEntries[j].orgId % kOrganisationCapacity];
  });
  orgByDepartment_ = OrderByRank(orgCount, [&](std::size_t j) {
    return departmentRank_[tables_.OrgEntries[j].departmentId % kDepartmentCapacity];
  });
}

void SearchOrdering::sortByRank(std::span<std::uint16_t> list,
                                const std::vector<std::uint16_t>& wholeOrder,
                                const std::function<std::uint32_t(std::uint16_t)>& rankOf) {
  // A list that holds a good part of the table and comes in entry order is quickest to sort by
  // picking its members out of the whole table's order; equal ranks then keep entry order too.
  if (list.size() * 8 >= wholeOrder.size() && IndexesAscend(list) &&
      (list.empty() || list.back() < wholeOrder.size())) {
    std::array<std::uint8_t, ResultListCapacity>& member = scratch_->member;
    // Members are flagged, then collected in whole-table order and unflagged, which leaves member
    // all zero for the next call. This only works because a strictly ascending list has no
    // repeated index that could be lost.
    for (const std::uint16_t i : list) member[i] = 1;
    std::size_t n = 0;
    for (const std::uint16_t i : wholeOrder) {
      if (member[i]) {
        member[i] = 0;
        list[n++] = i;
      }
    }
    return;
  }
  // Otherwise sorts by the rank that rankOf gives each index.
  SortByNumber(list, rankOf, *scratch_);
}

void SearchOrdering::ensurePhones() {
  const std::size_t flatCount = std::min<std::size_t>(tables_.flatCount, kFlatEntryCapacity);
  const std::size_t orgCount = std::min<std::size_t>(tables_.orgEntryCount, kOrgEntryCapacity);
  // Like ensureRanked, this is keyed only on the two cached sizes.
  if (phonesKnown_ && flatPhones_.size() == flatCount && orgPhones_.size() == orgCount) return;
  phonesKnown_ = true;
  flatPhones_ = PhonesOf(tables_.FlatEntries, flatCount, flatAscending_);
  orgPhones_ = PhonesOf(tables_.OrgEntries, orgCount, orgAscending_);
}

void SearchOrdering::sortFlatByPhone(std::span<std::uint16_t> list) {
  ensurePhones();
  // When the phones rise with entry index and the list rises too, the list is already in phone
  // order.
  if (flatAscending_ && IndexesAscend(list)) return;
  SortByNumber(
      list, [&](std::uint16_t i) { return flatPhones_[i]; }, *scratch_);
}

void SearchOrdering::sortFlatByName(std::span<std::uint16_t> list) {
  ensureRanked();
  sortByRank(list, flatByName_, [&](std::uint16_t i) -> std::uint32_t {
    // An index outside the ranked table sorts last under MissingRank.
    return i < flatNameRank_.size() ? flatNameRank_[i] : MissingRank;
  });
}

void SearchOrdering::sortOrgByPhone(std::span<std::uint16_t> list) {
  ensurePhones();
  if (orgAscending_ && IndexesAscend(list)) return;
  SortByNumber(
      list, [&](std::uint16_t i) { return orgPhones_[i]; }, *scratch_);
}

void SearchOrdering::sortOrgByOrganisation(std::span<std::uint16_t> list) {
  ensureRanked();
  sortByRank(list, orgByName_, [&](std::uint16_t i) -> std::uint32_t {
    const std::uint16_t id = tables_.OrgEntries[i].orgId;
    // Ranks are stored per organisation id, so each line is ranked through its orgId.
    return id < organisationRank_.size() ? organisationRank_[id] : MissingRank;
  });
}

void SearchOrdering::sortOrgByDepartment(std::span<std::uint16_t> list) {
  ensureRanked();
  sortByRank(list, orgByDepartment_, [&](std::uint16_t i) -> std::uint32_t {
    const std::uint16_t id = tables_.OrgEntries[i].departmentId;
    return id < departmentRank_.size() ? departmentRank_[id] : MissingRank;
  });
}

void SearchOrdering::sortPhoneList(std::span<std::uint16_t> list) {
  ensurePhones();
  // The cached residential count is what splits the combined numbering into its two parts.
  const std::size_t flatCount = flatPhones_.size();
  const auto phoneOf = [&](std::uint16_t v) {
    return v < flatCount ? flatPhones_[v] : orgPhones_[v - flatCount];
  };
  // The search collects residential entries, then organisation lines, each in entry order: two
  // ascending runs, which one merge puts in order (residential first among equal numbers).
  const auto split = std::partition_point(list.begin(), list.end(),
                                          [&](std::uint16_t v) { return v < flatCount; });
  const std::span<std::uint16_t> flatPart(list.begin(), split);
  const std::span<std::uint16_t> orgPart(split, list.end());
  if (flatAscending_ && orgAscending_ && IndexesAscend(flatPart) && IndexesAscend(orgPart) &&
      std::all_of(orgPart.begin(), orgPart.end(),
                  [&](std::uint16_t v) { return v >= flatCount; })) {
    // The merge writes into scratch and is then copied back, because std::merge cannot work in
    // place.
    std::uint16_t* merged = scratch_->indexesOut.data();
    std::merge(flatPart.begin(), flatPart.end(), orgPart.begin(), orgPart.end(), merged,
               [&](std::uint16_t a, std::uint16_t b) { return phoneOf(a) < phoneOf(b); });
    std::copy_n(merged, list.size(), list.begin());
    return;
  }
  // Any list that fails one of the conditions above is sorted by phone outright.
  SortByNumber(list, phoneOf, *scratch_);
}

}  // namespace vd
