// The orders of the result lists. Text orders are computed once per loaded directory, on first
// use, as ranks (equal texts share a rank; a missing organisation or department ranks after every
// name), so that sorting a list by name costs no more than sorting it by number. Every order is
// stable: equal keys keep the order in which the search found them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "directory/DirectoryTables.h"
#include "directory/SortIndexes.h"

namespace vd {

class SearchOrdering {
 public:
  explicit SearchOrdering(const DirectoryTables& tables);

  // Forgets the ranks; the next text order ranks the tables afresh.
  void invalidate() noexcept {
    ranked_ = false;
    phonesKnown_ = false;
  }

  void sortFlatByPhone(std::span<std::uint16_t> list);
  void sortFlatByName(std::span<std::uint16_t> list);
  void sortOrgByPhone(std::span<std::uint16_t> list);
  void sortOrgByOrganisation(std::span<std::uint16_t> list);
  void sortOrgByDepartment(std::span<std::uint16_t> list);
  // Values below flatCount are residential entries, the others organisation lines + flatCount.
  void sortPhoneList(std::span<std::uint16_t> list);

  // A rank after every present name, for missing organisations and departments.
  static constexpr std::uint16_t MissingRank = 0xFFFF;

 private:
  void ensureRanked();
  void sortByRank(std::span<std::uint16_t> list, const std::vector<std::uint16_t>& wholeOrder,
                  const std::function<std::uint32_t(std::uint16_t)>& rankOf);
  void ensurePhones();

  const DirectoryTables& tables_;
  bool ranked_ = false;
  bool phonesKnown_ = false;
  // Phone numbers in entry order, compact, and whether they ascend (the files store entries in
  // phone order, so they do; then a list collected in entry order is in phone order already).
  std::vector<std::uint32_t> flatPhones_;
  std::vector<std::uint32_t> orgPhones_;
  bool flatAscending_ = false;
  bool orgAscending_ = false;
  std::unique_ptr<SortScratch> scratch_;
  std::vector<std::uint16_t> flatNameRank_;      // by entry index
  std::vector<std::uint16_t> organisationRank_;  // by organisation id
  std::vector<std::uint16_t> departmentRank_;    // by department id
  // Every entry of a table in each text order, for sorting long lists by picking.
  std::vector<std::uint16_t> flatByName_;
  std::vector<std::uint16_t> orgByName_;
  std::vector<std::uint16_t> orgByDepartment_;
};

}  // namespace vd
