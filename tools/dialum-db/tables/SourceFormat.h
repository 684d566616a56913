// The source tables' files and columns, in the order dialum-db writes them. Reading matches
// columns by their header names, so a person may reorder columns or add columns of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vd::dialumdb {

inline constexpr std::string_view kLocalitiesCsv = "localities.csv";
inline constexpr std::string_view kStreetsCsv = "streets.csv";
inline constexpr std::string_view kResidentsCsv = "residents.csv";
inline constexpr std::string_view kOrganisationsCsv = "organisations.csv";
inline constexpr std::string_view kDepartmentsCsv = "departments.csv";
inline constexpr std::string_view kOrganisationLinesCsv = "organisation_lines.csv";

inline constexpr std::array<std::string_view, 2> kLocalityColumns = {"id", "name"};
inline constexpr std::array<std::string_view, 3> kStreetColumns = {"id", "locality_id", "name"};
inline constexpr std::array<std::string_view, 6> kResidentColumns = {
    "phone", "surname", "initials", "street_id", "house", "flat"};
inline constexpr std::array<std::string_view, 5> kOrganisationColumns = {"id", "name", "street_id",
                                                                         "house", "office"};
inline constexpr std::array<std::string_view, 2> kDepartmentColumns = {"id", "name"};
inline constexpr std::array<std::string_view, 3> kOrganisationLineColumns = {
    "phone", "organisation_id", "department_id"};

// Published numbers have at most five digits: the window shows five.
inline constexpr std::uint32_t kPhoneLimit = 100000;

}  // namespace vd::dialumdb
