// The texts by which entries are matched and shown: address, phone numbers, names, organisation
// and department. The address text is one text for matching and display alike, so that what a user
// sees in the address column is what the address query is matched against. Anything the tables
// lack shows as "???".
//
// All texts are Windows-1251 bytes. Texts the tables already hold come back as views into the
// images; built texts come back in fixed buffers (no heap allocation per entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "directory/DirectoryTables.h"
#include "directory/FixedText.h"

namespace vd {

inline constexpr std::string_view kMissingText = "???";

// Room for the longest text that can be built from texts of at most kMaxTextLength bytes: an
// address with the longest locality, street, house part and flat part; a display name; an
// organisation with its department.
inline constexpr std::size_t kEntryTextCapacity = 544;
using EntryText = FixedText<kEntryTextCapacity>;
// A phone number: ten digits at most.
using PhoneText = FixedText<16>;

enum class PhoneKind { Residential, Organisation };

// Locality, ", ", street, then the house part and the flat part when the house is given.
EntryText AddressText(const DirectoryTables& tables, std::uint16_t streetId, std::uint16_t house,
                      std::uint16_t flatNumber);

// Residential numbers are matched as plain decimal digits ("%ld").
PhoneText FlatPhoneText(std::uint32_t phone);
// Organisation numbers are matched as at least five digits with leading zeros ("%05ld").
PhoneText OrgPhoneText(std::uint32_t phone);
// Seven characters d-dd-dd from the first five characters of the number printed five wide,
// blank-padded for residential entries and zero-padded for organisation lines.
PhoneText PhoneDisplay(std::uint32_t phone, PhoneKind kind);

// A residential nameText split at its first separator byte.
struct NameParts {
  std::string_view surname;
  std::string_view initials;
};
NameParts SplitNameText(std::string_view nameText) noexcept;

// ИП shows as И.П., ИВП as ИВ.П., a lone И as И., no initials as nothing.
EntryText InitialsDisplay(std::string_view initials);
// Surname, one blank, the initials as InitialsDisplay shows them.
EntryText DisplayName(std::string_view nameText);

// Residential address, the same text for matching and display.
EntryText FlatAddressText(const DirectoryTables& tables, const FlatEntry& entry);

// Organisation texts of a line. For matching, anything missing is an empty text; for display it
// is "???" (the whole address when the organisation itself is missing).
std::string_view OrgNameForMatching(const DirectoryTables& tables, const OrgEntry& line) noexcept;
std::string_view OrgNameForDisplay(const DirectoryTables& tables, const OrgEntry& line) noexcept;
std::string_view DepartmentForMatching(const DirectoryTables& tables,
                                       const OrgEntry& line) noexcept;
std::string_view DepartmentForDisplay(const DirectoryTables& tables, const OrgEntry& line) noexcept;
EntryText OrgAddressForMatching(const DirectoryTables& tables, const OrgEntry& line);
EntryText OrgAddressForDisplay(const DirectoryTables& tables, const OrgEntry& line);
// "name ( department )" from the display texts, for the reverse look-up list; the name alone for a
// line whose department has an empty name (the files' way of saying it has none).
EntryText OrgNameWithDepartment(const DirectoryTables& tables, const OrgEntry& line);

}  // namespace vd
