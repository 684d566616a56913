// Small directories built field by field for the search tests. Texts are given in UTF-8 and kept
// as Windows-1251 in the fixture, which outlives the tables that view them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Cp1251.h"
#include "directory/DirectoryTables.h"

namespace vd::test {

// Tests get a placeholder text instead of an abort when Utf8ToCp1251 rejects the input.
inline std::string Win(std::string_view utf8) {
  auto converted = Utf8ToCp1251(utf8);
  return converted ? *converted : std::string("<not cp1251>");
}

inline std::string Utf(std::string_view cp1251) {
  return Cp1251ToUtf8(cp1251);
}

class DirectoryFixture {
 public:
  std::unique_ptr<DirectoryTables> tables = std::make_unique<DirectoryTables>();

  // A deque never moves the strings it already holds when more are appended, so the views given to
  // the tables stay valid for the fixture's lifetime.
  std::string_view keep(std::string_view utf8) { return texts_.emplace_back(Win(utf8)); }

  void addLocality(std::uint16_t id, std::string_view name) {
    tables->LocalityById[id] = keep(name);
  }
  // Streets are stored in slots in the order they are added, and StreetById maps the street id to
  // that slot.
  void addStreet(std::uint16_t id, std::uint32_t localityId, std::string_view name) {
    tables->streets[streetCount_] = Street{localityId, keep(name)};
    tables->StreetById[id] = streetCount_++;
  }
  // Entries must come in ascending phone order, as the loaders deliver them.
  std::uint16_t addFlat(std::uint32_t phone, std::string_view surname, std::string_view initials,
                        std::uint16_t streetId = 0, std::uint16_t house = 0,
                        std::uint16_t flatNumber = 0) {
    // Surname and initials are joined into one text with '\x01' between them. The search tests
    // show this text as "SURNAME I.P.".
    const std::string name = Win(surname) + '\x01' + Win(initials);
    texts_.push_back(name);
    tables->FlatEntries[tables->flatCount] =
        FlatEntry{phone, texts_.back(), streetId, house, flatNumber};
    // The returned index is the value that the search results report for this entry.
    return tables->flatCount++;
  }
  void addOrganisation(std::uint16_t id, std::string_view name, std::uint16_t streetId = 0,
                       std::uint16_t house = 0, std::uint16_t flatNumber = 0) {
    tables->organisations[organisationCount_] =
        Organisation{keep(name), streetId, house, flatNumber};
    tables->OrganisationById[id] = organisationCount_++;
  }
  void addDepartment(std::uint16_t id, std::string_view name) {
    tables->DepartmentById[id] = keep(name);
  }
  // The ids are stored without checking, so a line can refer to an organisation or department that
  // was never added.
  std::uint16_t addOrgLine(std::uint32_t phone, std::uint16_t orgId, std::uint16_t departmentId) {
    tables->OrgEntries[tables->orgEntryCount] = OrgEntry{phone, orgId, departmentId};
    return tables->orgEntryCount++;
  }

 private:
  std::deque<std::string> texts_;
  std::uint16_t streetCount_ = 0;
  std::uint16_t organisationCount_ = 0;
};

}  // namespace vd::test
