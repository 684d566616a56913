// A directory as its publisher edits it: six tables of rows, texts already in upper-case
// Windows-1251. Row order matters where the database files keep it (streets, localities,
// departments and organisations are written in row order; of two rows with one id the later
// wins); residents and organisation lines are written in ascending phone order, rows of one number
// in row order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd::dialumdb {

struct LocalityRow {
  std::uint16_t id = 0;
  std::string name;
  std::size_t line = 0;  // source line, 0 when the row did not come from a file
};

struct StreetRow {
  std::uint16_t id = 0;
  std::uint16_t localityId = 0;
  std::string name;
  std::size_t line = 0;
};

struct ResidentRow {
  std::uint32_t phone = 0;
  std::string surname;
  std::string initials;  // letters only, no full stops
  std::uint16_t streetId = 0;
  std::uint16_t house = 0;  // HouseWord
  std::uint16_t flat = 0;
  std::size_t line = 0;
};

struct OrganisationRow {
  std::uint16_t id = 0;
  std::string name;
  std::uint16_t streetId = 0;
  std::uint16_t house = 0;  // HouseWord
  std::uint16_t office = 0;
  std::size_t line = 0;
};

struct DepartmentRow {
  std::uint16_t id = 0;
  std::string name;
  std::size_t line = 0;
};

struct OrganisationLineRow {
  std::uint32_t phone = 0;
  std::uint16_t organisationId = 0;
  std::uint16_t departmentId = 0;
  std::size_t line = 0;
};

struct DirectorySource {
  std::vector<LocalityRow> localities;
  std::vector<StreetRow> streets;
  std::vector<ResidentRow> residents;
  std::vector<OrganisationRow> organisations;
  std::vector<DepartmentRow> departments;
  std::vector<OrganisationLineRow> organisationLines;
};

// The department id of the lines without a department: the highest id that no department row
// defines (the directory shows such lines with no department name). nullopt when every id is
// taken.
std::optional<std::uint16_t> NoDepartmentId(const std::vector<DepartmentRow>& departments);

}  // namespace vd::dialumdb
