#include "directory/EntryTexts.h"

namespace vd {
namespace {

// The house and flat words, in Windows-1251.
constexpr std::string_view kHouseWord = ", \xC4. ";                     // ", Д. "
constexpr std::string_view kHostelWord = ", \xCE\xC1\xD9. ";            // ", ОБЩ. "
constexpr std::string_view kModularWord = ", \xCC\xCE\xC4. ";           // ", МОД. "
constexpr std::string_view kRoadsideWord = ", \xC4\xCE\xD0\xC6\xCD. ";  // ", ДОРЖН. "
constexpr std::string_view kFlatWord = ", \xCA\xC2. ";                  // ", КВ. "

// ", ОБЩ. " and ", МОД. " are seven bytes plus up to three digits; a lettered house, ", Д. 255"
// and a letter, is nine.
constexpr std::size_t kLongestHousePart = 10;  // ", ОБЩ. 255"
// ", КВ. " is six bytes; HasFlatNumber excludes 0xFFFF, so at most 65534, five digits, is printed.
constexpr std::size_t kLongestFlatPart = 11;   // ", КВ. 65534"
// Locality 255 + ", " 2 + street 255 + 10 + 11 = 533 bytes, within 544, so no address is cut
// short.
static_assert(kEntryTextCapacity >=
              kMaxTextLength + 2 + kMaxTextLength + kLongestHousePart + kLongestFlatPart);
// Name 255 + " ( " 3 + department 255 + " )" 2 = 515 bytes.
static_assert(kEntryTextCapacity >= kMaxTextLength + 3 + kMaxTextLength + 2);  // "%s ( %s )"

void AppendHousePart(EntryText& text, std::uint16_t house) {
  const std::uint8_t number = HouseNumber(house);
  switch (const std::uint8_t kind = HouseKind(house)) {
    case kHouseNumbered:
      text.Append(kHouseWord);
      text.AppendNumber(number);
      break;
    case kHouseHostel:
      text.Append(kHostelWord);
      text.AppendNumber(number);
      break;
    case kHouseModular:
      text.Append(kModularWord);
      text.AppendNumber(number);
      break;
    // No number is shown here even when the HouseWord's high byte is nonzero.
    case kHouseRoadside:
      text.Append(kRoadsideWord);
      break;
    default:
      // A lettered house reads like a numbered one: ", Д. 12А".
      text.Append(kHouseWord);
      text.AppendNumber(number);
      // The kind byte is itself the letter's Windows-1251 code.
      text.Append(static_cast<char>(kind));
      break;
  }
}

}  // namespace

EntryText AddressText(const DirectoryTables& tables, std::uint16_t streetId, std::uint16_t house,
                      std::uint16_t flatNumber) {
  EntryText text;
  const Street* street = tables.FindStreet(streetId);
  const auto locality = tables.FindLocality(street ? street->localityId : MissingLocalityId);
  text.Append(locality ? *locality : kMissingText);
  text.Append(", ");
  text.Append(street ? street->name : kMissingText);
  // A zero HouseWord (number 0, numbered kind) means no house, and then the flat is left out even
  // when flatNumber holds one.
  if (house == 0) return text;
  AppendHousePart(text, house);
  if (HasFlatNumber(flatNumber)) {
    text.Append(kFlatWord);
    text.AppendNumber(flatNumber);
  }
  return text;
}

PhoneText FlatPhoneText(std::uint32_t phone) {
  PhoneText text;
  text.AppendNumber(phone);
  return text;
}

PhoneText OrgPhoneText(std::uint32_t phone) {
  PhoneText text;
  // 1234 becomes "01234"; 123456 stays as it is.
  text.AppendNumber(phone, 5);
  return text;
}

PhoneText PhoneDisplay(std::uint32_t phone, PhoneKind kind) {
  PhoneText digits;
  digits.AppendNumber(phone);
  PhoneText field;
  const char pad = kind == PhoneKind::Residential ? ' ' : '0';
  for (std::size_t i = digits.size(); i < 5; ++i) field.Append(pad);
  field.Append(digits.view());
  const std::string_view c = field.view();
  PhoneText shown;
  // Residential 1234 pads to " 1234" and shows " -12-34"; organisation 1234 shows "0-12-34";
  // 212345 shows "2-12-34", its sixth digit dropped.
  shown.Append(c[0]);
  shown.Append('-');
  shown.Append(c.substr(1, 2));
  shown.Append('-');
  shown.Append(c.substr(3, 2));
  return shown;
}

NameParts SplitNameText(std::string_view nameText) noexcept {
  const std::size_t separator = nameText.find(kInitialsSeparator);
  // Without a separator the whole text is the surname; any later separator byte stays inside the
  // initials.
  if (separator == std::string_view::npos) return {nameText, {}};
  return {nameText.substr(0, separator), nameText.substr(separator + 1)};
}

EntryText InitialsDisplay(std::string_view initials) {
  EntryText text;
  if (initials.empty()) return text;
  // All bytes but the last are copied as they are, and one dot goes before the last byte only when
  // there are several.
  text.Append(initials.substr(0, initials.size() - 1));
  if (initials.size() > 1) text.Append('.');
  text.Append(initials.back());
  text.Append('.');
  return text;
}

EntryText DisplayName(std::string_view nameText) {
  const NameParts parts = SplitNameText(nameText);
  EntryText text(parts.surname);
  // The blank is appended even with no initials, so such a name ends in it.
  text.Append(' ');
  text.Append(InitialsDisplay(parts.initials).view());
  return text;
}

EntryText FlatAddressText(const DirectoryTables& tables, const FlatEntry& entry) {
  return AddressText(tables, entry.streetId, entry.house, entry.flatNumber);
}

std::string_view OrgNameForMatching(const DirectoryTables& tables, const OrgEntry& line) noexcept {
  const Organisation* organisation = tables.FindOrganisation(line.orgId);
  return organisation ? organisation->name : std::string_view();
}

std::string_view OrgNameForDisplay(const DirectoryTables& tables, const OrgEntry& line) noexcept {
  const Organisation* organisation = tables.FindOrganisation(line.orgId);
  return organisation ? organisation->name : kMissingText;
}

std::string_view DepartmentForMatching(const DirectoryTables& tables,
                                       const OrgEntry& line) noexcept {
  // An id beyond the table and an empty slot both give the empty text.
  return tables.FindDepartment(line.departmentId).value_or(std::string_view());
}

std::string_view DepartmentForDisplay(const DirectoryTables& tables,
                                      const OrgEntry& line) noexcept {
  return tables.FindDepartment(line.departmentId).value_or(kMissingText);
}

EntryText OrgAddressForMatching(const DirectoryTables& tables, const OrgEntry& line) {
  const Organisation* organisation = tables.FindOrganisation(line.orgId);
  if (!organisation) return EntryText();
  return AddressText(tables, organisation->streetId, organisation->house, organisation->flatNumber);
}

EntryText OrgAddressForDisplay(const DirectoryTables& tables, const OrgEntry& line) {
  const Organisation* organisation = tables.FindOrganisation(line.orgId);
  if (!organisation) return EntryText(kMissingText);
  return AddressText(tables, organisation->streetId, organisation->house, organisation->flatNumber);
}

EntryText OrgNameWithDepartment(const DirectoryTables& tables, const OrgEntry& line) {
  EntryText text(OrgNameForDisplay(tables, line));
  const std::string_view department = DepartmentForDisplay(tables, line);
  // A line without a department (one whose department has no name) shows the organisation alone.
  if (department.empty()) return text;
  text.Append(" ( ");
  text.Append(department);
  text.Append(" )");
  return text;
}

}  // namespace vd
