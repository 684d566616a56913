// The in-memory directory: residential entries, organisation lines, organisations, departments,
// streets, localities and dialing codes, in fixed arrays indexed by entry number or id. Built once
// at start-up from the three database files and read-only afterwards. Every text is a view into a
// FileImage (or into the built-in dialing-code block), never a copy.
//
// The object is large (about 1.6 MB): create it on the heap, one per process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vd {

// Capacities of the tables. The database files must fit them; the loaders refuse files that do not.
inline constexpr std::size_t kStreetCapacity = 4096;        // street records, and ids 0..4095
inline constexpr std::size_t kLocalityCapacity = 1024;      // locality ids 0..1023
inline constexpr std::size_t kFlatEntryCapacity = 32768;    // residential entries
inline constexpr std::size_t kOrgEntryCapacity = 8192;      // organisation phone lines
inline constexpr std::size_t kDepartmentCapacity = 8192;    // department ids 0..8191
inline constexpr std::size_t kOrganisationCapacity = 2048;  // organisation records, and ids 0..2047
inline constexpr std::size_t kDialingCodeCapacity = 4096;

// Longest text of the database files, terminating NUL not counted.
inline constexpr std::size_t kMaxTextLength = 255;
// A run-table byte counts the entries of one number.
inline constexpr std::size_t kMaxEntriesPerNumber = 255;

// Ends the surname inside a residential entry's nameText; the initials follow it.
inline constexpr char kInitialsSeparator = '\x01';

// The locality looked up for an address whose street does not exist.
inline constexpr std::uint16_t MissingLocalityId = 1023;

// Marks an empty slot of StreetById and OrganisationById (no record carries that id).
inline constexpr std::uint16_t kEmptySlot = 0xFFFF;

struct Street {
  std::uint32_t localityId = 0;
  std::string_view name;
};

struct FlatEntry {
  std::uint32_t phone = 0;
  std::string_view nameText;  // surname, kInitialsSeparator, initials
  std::uint16_t streetId = 0;
  std::uint16_t house = 0;  // HouseWord
  std::uint16_t flatNumber = 0;
};

struct OrgEntry {
  std::uint32_t phone = 0;
  std::uint16_t orgId = 0;
  std::uint16_t departmentId = 0;
};

struct Organisation {
  std::string_view name;
  std::uint16_t streetId = 0;
  std::uint16_t house = 0;  // HouseWord
  std::uint16_t flatNumber = 0;
};

struct DialingCode {
  std::string_view region;
  std::string_view settlement;
  std::string_view mask;
};

struct DirectoryTables {
  DirectoryTables() noexcept {
    StreetById.fill(kEmptySlot);
    OrganisationById.fill(kEmptySlot);
  }

  // From indices.vdb.
  std::array<Street, kStreetCapacity> streets{};
  std::array<std::uint16_t, kStreetCapacity> StreetById{};  // index into streets, or kEmptySlot
  std::array<std::optional<std::string_view>, kLocalityCapacity> LocalityById{};

  // From flat.vdb, in ascending phone order.
  std::array<FlatEntry, kFlatEntryCapacity> FlatEntries{};
  std::uint16_t flatCount = 0;

  // From org.vdb; lines in ascending phone order.
  std::array<OrgEntry, kOrgEntryCapacity> OrgEntries{};
  std::uint16_t orgEntryCount = 0;
  std::array<std::optional<std::string_view>, kDepartmentCapacity> DepartmentById{};
  std::array<Organisation, kOrganisationCapacity> organisations{};
  std::array<std::uint16_t, kOrganisationCapacity> OrganisationById{};  // index or kEmptySlot

  // Built-in rows.
  std::array<DialingCode, kDialingCodeCapacity> DialingCodes{};
  std::uint16_t codeCount = 0;

  // Look-ups by id. Safe for every id: an id beyond the table reads as an empty slot.
  const Street* FindStreet(std::uint32_t id) const noexcept {
    if (id >= StreetById.size() || StreetById[id] == kEmptySlot) return nullptr;
    return &streets[StreetById[id]];
  }
  std::optional<std::string_view> FindLocality(std::uint32_t id) const noexcept {
    if (id >= LocalityById.size()) return std::nullopt;
    return LocalityById[id];
  }
  const Organisation* FindOrganisation(std::uint32_t id) const noexcept {
    if (id >= OrganisationById.size() || OrganisationById[id] == kEmptySlot) return nullptr;
    return &organisations[OrganisationById[id]];
  }
  std::optional<std::string_view> FindDepartment(std::uint32_t id) const noexcept {
    if (id >= DepartmentById.size()) return std::nullopt;
    return DepartmentById[id];
  }
};

// The two halves of a HouseWord.
inline constexpr std::uint8_t HouseNumber(std::uint16_t house) noexcept {
  return static_cast<std::uint8_t>(house >> 8);
}
inline constexpr std::uint8_t HouseKind(std::uint16_t house) noexcept {
  return static_cast<std::uint8_t>(house & 0xFF);
}
inline constexpr std::uint16_t MakeHouseWord(std::uint8_t number, std::uint8_t kind) noexcept {
  return static_cast<std::uint16_t>((number << 8) | kind);
}

// House kinds with a word of their own; every kind from kFirstHouseLetter up is the Windows-1251
// code of the letter that follows the house number.
enum HouseKindCode : std::uint8_t {
  kHouseNumbered = 0,  // Д.
  kHouseHostel = 1,    // ОБЩ.
  kHouseModular = 2,   // МОД.
  kHouseRoadside = 3,  // ДОРЖН. (no number)
  kFirstHouseLetter = 4,
};

// Both values mean that an address has no flat.
inline constexpr bool HasFlatNumber(std::uint16_t flatNumber) noexcept {
  return flatNumber != 0 && flatNumber != 0xFFFF;
}

}  // namespace vd
