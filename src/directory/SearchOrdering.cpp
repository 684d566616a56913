#include "directory/SearchOrdering.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "directory/TextCollation.h"

namespace vd {

namespace {

// Dense ranks in directory text order; equal texts share a rank, missing keys get MissingRank.
template <typename TextKeyOf>
std::vector<std::uint16_t> RankTexts(std::size_t count, TextKeyOf textKeyOf) {
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::uint16_t> ranks(count, SearchOrdering::MissingRank);
  std::erase_if(order, [&](std::uint32_t i) { return !textKeyOf(i).has_value(); });
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareDirectoryText(*textKeyOf(a), *textKeyOf(b)) < 0;
  });
  std::uint16_t rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && CompareDirectoryText(*textKeyOf(order[k - 1]), *textKeyOf(order[k])) != 0) {
      ++rank;
    }
    ranks[order[k]] = rank;
  }
  return ranks;
}

}  // namespace

SearchOrdering::SearchOrdering(const DirectoryTables& tables)
    : tables_(tables), scratch_(std::make_unique<SortScratch>()) {}

void SearchOrdering::ensureRanked() {
  const std::size_t flatCount = std::min<std::size_t>(tables_.flatCount, kFlatEntryCapacity);
  if (ranked_ && flatNameRank_.size() == flatCount) return;
  ranked_ = true;
  flatNameRank_ = RankTexts(flatCount, [&](std::uint32_t i) {
    return std::optional<std::string_view>(tables_.FlatEntries[i].nameText);
  });
  organisationRank_ = RankTexts(kOrganisationCapacity, [&](std::uint32_t id) {
    const Organisation* organisation = tables_.FindOrganisation(id);
    return organisation ? std::optional<std::string_view>(organisation->name) : std::nullopt;
  });
  departmentRank_ =
      RankTexts(kDepartmentCapacity, [&](std::uint32_t id) { return tables_.FindDepartment(id); });
}

void SearchOrdering::sortFlatByPhone(std::span<std::uint16_t> list) {
  SortByNumber(
      list, [&](std::uint16_t i) { return tables_.FlatEntries[i].phone; }, *scratch_);
}

void SearchOrdering::sortFlatByName(std::span<std::uint16_t> list) {
  ensureRanked();
  SortByNumber(
      list,
      [&](std::uint16_t i) -> std::uint32_t {
        return i < flatNameRank_.size() ? flatNameRank_[i] : MissingRank;
      },
      *scratch_);
}

void SearchOrdering::sortOrgByPhone(std::span<std::uint16_t> list) {
  SortByNumber(
      list, [&](std::uint16_t i) { return tables_.OrgEntries[i].phone; }, *scratch_);
}

void SearchOrdering::sortOrgByOrganisation(std::span<std::uint16_t> list) {
  ensureRanked();
  SortByNumber(
      list,
      [&](std::uint16_t i) -> std::uint32_t {
        const std::uint16_t id = tables_.OrgEntries[i].orgId;
        return id < organisationRank_.size() ? organisationRank_[id] : MissingRank;
      },
      *scratch_);
}

void SearchOrdering::sortOrgByDepartment(std::span<std::uint16_t> list) {
  ensureRanked();
  SortByNumber(
      list,
      [&](std::uint16_t i) -> std::uint32_t {
        const std::uint16_t id = tables_.OrgEntries[i].departmentId;
        return id < departmentRank_.size() ? departmentRank_[id] : MissingRank;
      },
      *scratch_);
}

void SearchOrdering::sortPhoneList(std::span<std::uint16_t> list) {
  const std::uint16_t flatCount = tables_.flatCount;
  SortByNumber(
      list,
      [&](std::uint16_t v) {
        return v < flatCount ? tables_.FlatEntries[v].phone
                             : tables_.OrgEntries[v - flatCount].phone;
      },
      *scratch_);
}

}  // namespace vd
