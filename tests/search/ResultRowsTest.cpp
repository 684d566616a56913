#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/ResultRows.h"

namespace vd {
namespace {

using test::DirectoryFixture;
using test::Utf;

// Caption first, then the first columnCount columns, each converted to UTF-8 for comparison.
std::vector<std::string> Texts(const ResultRow& row) {
  std::vector<std::string> texts{Utf(row.caption)};
  for (std::size_t c = 0; c < row.columnCount; ++c) texts.push_back(Utf(row.columns[c]));
  return texts;
}

class ResultRows : public ::testing::Test {
 protected:
  ResultRows() {
    f.addLocality(2, "ВАРНЕЛ");
    f.addStreet(10, 2, "ЛЕСНАЯ");
    f.addFlat(123, "ИВАНОВ", "ИВП", 10, MakeHouseWord(12, 0), 5);    // 0
    f.addFlat(23456, "ЁЛКИН", "ИП", 10, 0, 7);                       // 1
    f.addFlat(1234567, "ПЕТРОВ", "АБ", 99, MakeHouseWord(3, 0xC0));  // 2: lettered house, no street
    f.addOrganisation(1, "БОЛЬНИЦА", 10, MakeHouseWord(1, 1), 65534);
    f.addDepartment(1, "ПРИЕМНАЯ");
    f.addOrgLine(123, 1, 1);    // 0
    f.addOrgLine(4567, 7, 1);   // 1: no organisation record
    f.addOrgLine(23456, 1, 8);  // 2: no department name
  }
  DirectoryFixture f;
  ResultRow row;
};

TEST_F(ResultRows, ResidentialRows) {
  // Positions index this list, so position 0 shows flat 1; the caption is the 1-based position.
  const std::vector<std::uint16_t> list = {1, 0, 2};
  FlatResultsData(*f.tables, list, 0, row);
  // Flat 1 has house word 0, and its flat number 7 is left out of the address.
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"1", "2-34-56", "ЁЛКИН И.П.", "ВАРНЕЛ, ЛЕСНАЯ"}));
  FlatResultsData(*f.tables, list, 1, row);
  // Phone 123 is drawn as " - 1-23"; a house without a letter shows as "Д. 12", followed by the
  // flat number.
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"2", " - 1-23", "ИВАНОВ ИВ.П.",
                                                  "ВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5"}));
  FlatResultsData(*f.tables, list, 2, row);
  EXPECT_EQ(Texts(row)[0], "3");
  EXPECT_EQ(Texts(row)[1], "1-23-45");
  EXPECT_EQ(Texts(row)[3].substr(0, 8), "???, ???");
  FlatResultsData(*f.tables, list, 3, row);  // past the end
  // A position past the end gives an empty caption and no columns.
  EXPECT_EQ(Texts(row), (std::vector<std::string>{""}));
}

TEST_F(ResultRows, OrganisationRowsShowMissingRecordsAsQuestionMarks) {
  const std::vector<std::uint16_t> list = {0, 1, 2};
  OrgResultsData(*f.tables, list, 0, row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"1", "0-01-23", "БОЛЬНИЦА", "ПРИЕМНАЯ",
                                                  "ВАРНЕЛ, ЛЕСНАЯ, ОБЩ. 1, КВ. 65534"}));
  OrgResultsData(*f.tables, list, 1, row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"2", "0-45-67", "???", "ПРИЕМНАЯ", "???"}));
  OrgResultsData(*f.tables, list, 2, row);
  EXPECT_EQ(Texts(row)[3], "???");
}

TEST_F(ResultRows, PhoneListRowsTellTheTwoKindsApartByFlatCount) {
  const std::uint16_t flatCount = f.tables->flatCount;
  const std::vector<std::uint16_t> list = {0, flatCount, static_cast<std::uint16_t>(flatCount + 1),
                                           static_cast<std::uint16_t>(flatCount + 2)};
  PhoneResultsData(*f.tables, list, 0, row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"1", " - 1-23", "ИВАНОВ ИВ.П.",
                                                  "ВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5"}));
  PhoneResultsData(*f.tables, list, 1, row);  // the value flatCount is organisation line 0
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"2", "0-01-23", "БОЛЬНИЦА ( ПРИЕМНАЯ )",
                                                  "ВАРНЕЛ, ЛЕСНАЯ, ОБЩ. 1, КВ. 65534"}));
  PhoneResultsData(*f.tables, list, 2, row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"3", "0-45-67", "??? ( ПРИЕМНАЯ )", "???"}));
  PhoneResultsData(*f.tables, list, 3, row);
  EXPECT_EQ(Texts(row)[2], "БОЛЬНИЦА ( ??? )");
}

}  // namespace
}  // namespace vd
