#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "directory/EntryTexts.h"
#include "support/ImageBytes.h"

namespace vd {
namespace {

using test::W;

// Texts the tables point at; they live as long as the fixture.
struct Fixture {
  std::string zarechye = W("ЗАРЕЧЬЕ");
  std::string lesnaya = W("ЛЕСНАЯ");
  std::string polevaya = W("ПОЛЕВАЯ");
  std::string nowhere = W("НЕИЗВЕСТНО");
  std::string school = W("ШКОЛА");
  std::string office = W("ПРИЁМНАЯ");
  std::unique_ptr<DirectoryTables> tables = std::make_unique<DirectoryTables>();

  // Wires records to ids through the ById arrays: street 3 is slot 0, street 4 is slot 1 and
  // organisation 9 is slot 0. Organisation 9 therefore resolves through street 3 to locality 5.
  Fixture() {
    DirectoryTables& t = *tables;
    t.streets[0] = {5, lesnaya};  // street id 3 in locality 5
    t.StreetById[3] = 0;
    t.streets[1] = {6, polevaya};  // street id 4 in locality 6, which has no name
    t.StreetById[4] = 1;
    t.LocalityById[5] = zarechye;
    // House 7 of the numbered kind and flat 12, so OrgTexts expects this organisation's address to
    // read "ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 7, КВ. 12".
    t.organisations[0] = {school, 3, MakeHouseWord(7, kHouseNumbered), 12};
    t.OrganisationById[9] = 0;
    t.DepartmentById[2] = office;
  }
};

TEST(AddressText, BuildsLocalityStreetHouseAndFlat) {
  Fixture f;
  const std::uint8_t letterA = 0xC0;
  const std::uint8_t letterYa = 0xDF;
  struct Case {
    std::uint16_t streetId, house, flat;
    const char* expected;  // UTF-8
  } cases[] = {
      {3, MakeHouseWord(12, kHouseNumbered), 5, "ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 12, КВ. 5"},
      {3, MakeHouseWord(12, kHouseRoadside), 5, "ЗАРЕЧЬЕ, ЛЕСНАЯ, ДОРЖН. , КВ. 5"},
      {3, MakeHouseWord(0, kHouseHostel), 0, "ЗАРЕЧЬЕ, ЛЕСНАЯ, ОБЩ. 0"},
      {3, MakeHouseWord(255, kHouseModular), 0xFFFF, "ЗАРЕЧЬЕ, ЛЕСНАЯ, МОД. 255"},
      {3, MakeHouseWord(12, letterA), 0, "ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 12А"},
      {3, MakeHouseWord(3, letterYa), 65534, "ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 3Я, КВ. 65534"},
      {3, MakeHouseWord(1, 'b'), 1, "ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 1b, КВ. 1"},
      {3, 0x0000, 7, "ЗАРЕЧЬЕ, ЛЕСНАЯ"},  // no house: no flat either
      {4, MakeHouseWord(2, kHouseNumbered), 0, "???, ПОЛЕВАЯ, Д. 2"},
      {100, MakeHouseWord(2, kHouseNumbered), 3, "???, ???, Д. 2, КВ. 3"},
      {65535, 0, 0, "???, ???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressText(*f.tables, c.streetId, c.house, c.flat).view(), W(c.expected))
        << c.expected;
  }
}

TEST(AddressText, MissingStreetTakesTheLocalityOfId1023) {
  Fixture f;
  f.tables->LocalityById[MissingLocalityId] = f.nowhere;
  EXPECT_EQ(AddressText(*f.tables, 100, 0, 0).view(), W("НЕИЗВЕСТНО, ???"));
}

// Both names are kMaxTextLength long, with the highest ids used here (street 4095, locality 1023),
// house 255 and flat 65534. The whole text must come back with nothing cut.
TEST(AddressText, LongestTextsFitWhole) {
  auto tables = std::make_unique<DirectoryTables>();
  const std::string locality(kMaxTextLength, '\xC0');
  const std::string street(kMaxTextLength, '\xC1');
  tables->streets[0] = {1023, street};
  tables->StreetById[4095] = 0;
  tables->LocalityById[1023] = locality;
  const EntryText text = AddressText(*tables, 4095, MakeHouseWord(255, 0xFF), 65534);
  EXPECT_EQ(text.view(), locality + ", " + street + W(", Д. 255я, КВ. 65534"));
}

// The matching form of a residential phone is plain decimal, while an organisation's is
// zero-padded to five digits. The display form takes the first five characters of the residential
// number padded with spaces, or of the organisation number padded with zeros, and shows them as
// X-XX-XX. For example, 123 becomes " - 1-23" and "0-01-23", and 1234567 becomes "1-23-45".
TEST(PhoneTexts, MatchingAndDisplayForms) {
  struct Case {
    std::uint32_t phone;
    const char* flatText;
    const char* orgText;
    const char* flatShown;
    const char* orgShown;
  } cases[] = {
      {23456, "23456", "23456", "2-34-56", "2-34-56"},
      {123, "123", "00123", " - 1-23", "0-01-23"},
      {0, "0", "00000", " -  - 0", "0-00-00"},
      {9999, "9999", "09999", " -99-99", "0-99-99"},
      {99999, "99999", "99999", "9-99-99", "9-99-99"},
      {1234567, "1234567", "1234567", "1-23-45", "1-23-45"},
      {4294967295u, "4294967295", "4294967295", "4-29-49", "4-29-49"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    EXPECT_EQ(FlatPhoneText(c.phone).view(), c.flatText);
    EXPECT_EQ(OrgPhoneText(c.phone).view(), c.orgText);
    EXPECT_EQ(PhoneDisplay(c.phone, PhoneKind::Residential).view(), c.flatShown);
    EXPECT_EQ(PhoneDisplay(c.phone, PhoneKind::Organisation).view(), c.orgShown);
  }
}

// The surname ends at the first 0x01, and the initials are everything after it, later 0x01 bytes
// included. In the display form, all initials but the last form one group ending in a dot, and the
// last initial gets its own dot: ИП gives И.П. and ИВП gives ИВ.П.
TEST(NameTexts, SplitInitialsAndDisplayName) {
  struct Case {
    const char* nameText;
    const char* surname;
    const char* initials;
    const char* shown;
  } cases[] = {
      {"ИВАНОВ\x01ИП", "ИВАНОВ", "ИП", "ИВАНОВ И.П."},
      {"ИВАНОВ\x01ИВП", "ИВАНОВ", "ИВП", "ИВАНОВ ИВ.П."},
      {"ПЕТРОВА\x01А", "ПЕТРОВА", "А", "ПЕТРОВА А."},
      {"СИДОРОВ\x01", "СИДОРОВ", "", "СИДОРОВ "},
      {"\x01ИП", "", "ИП", " И.П."},
      {"ГОРЬКО-СЛАДКИЙ\x01Я\x01Б", "ГОРЬКО-СЛАДКИЙ", "Я\x01Б", "ГОРЬКО-СЛАДКИЙ Я\x01.Б."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string nameText = W(c.nameText);
    const NameParts parts = SplitNameText(nameText);
    EXPECT_EQ(parts.surname, W(c.surname));
    EXPECT_EQ(parts.initials, W(c.initials));
    EXPECT_EQ(DisplayName(nameText).view(), W(c.shown));
  }
}

TEST(OrgTexts, MissingOrganisationOrDepartment) {
  Fixture f;
  const OrgEntry known{100, 9, 2};
  const OrgEntry noDepartment{100, 9, 3};
  const OrgEntry noOrganisation{100, 10, 2};
  const DirectoryTables& t = *f.tables;

  EXPECT_EQ(OrgNameForMatching(t, known), W("ШКОЛА"));
  EXPECT_EQ(OrgNameForDisplay(t, known), W("ШКОЛА"));
  EXPECT_EQ(DepartmentForMatching(t, known), W("ПРИЁМНАЯ"));
  EXPECT_EQ(OrgAddressForMatching(t, known).view(), W("ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 7, КВ. 12"));
  EXPECT_EQ(OrgAddressForDisplay(t, known).view(), W("ЗАРЕЧЬЕ, ЛЕСНАЯ, Д. 7, КВ. 12"));
  EXPECT_EQ(OrgNameWithDepartment(t, known).view(), W("ШКОЛА ( ПРИЁМНАЯ )"));

  EXPECT_EQ(DepartmentForMatching(t, noDepartment), "");
  EXPECT_EQ(DepartmentForDisplay(t, noDepartment), "???");
  EXPECT_EQ(OrgNameWithDepartment(t, noDepartment).view(), W("ШКОЛА ( ??? )"));

  EXPECT_EQ(OrgNameForMatching(t, noOrganisation), "");
  EXPECT_EQ(OrgNameForDisplay(t, noOrganisation), "???");
  EXPECT_EQ(OrgAddressForMatching(t, noOrganisation).view(), "");
  EXPECT_EQ(OrgAddressForDisplay(t, noOrganisation).view(), "???");
  EXPECT_EQ(OrgNameWithDepartment(t, noOrganisation).view(), W("??? ( ПРИЁМНАЯ )"));
}

}  // namespace
}  // namespace vd
