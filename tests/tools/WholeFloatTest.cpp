// A CSV file saved from a number column with decimals holds "72019.0": where a number is meant
// (a phone, a house, a flat or an office, an id) that is the number, as in a workbook; a real
// fraction stays an error.
#include <gtest/gtest.h>

#include <string>

#include "SheetImportRun.h"
#include "SourceFixture.h"
#include "support/Files.h"
#include "tables/DirectoryCompiler.h"
#include "tables/SourceReader.h"
#include "tables/WholeNumber.h"

namespace vd::dialumdb {
namespace {

using vd::test::ImportSheetFiles;
using vd::test::Messages;
using vd::test::ScratchDirectory;

// A fraction is removed only when the cell is digits, a point and one or more zeros. For example,
// "12.00" becomes "12". The cases "12.", ".0", "-3.0", exponents, inner dashes, letters and the
// empty cell all stay as written.
TEST(WholeFloat, OnlyAZeroFractionIsTakenOff) {
  const struct {
    const char* cell;
    const char* read;
  } cases[] = {
      {"72019.0", "72019"}, {"12.00", "12"},      {"0.0", "0"},       {"12", "12"},
      {"12.5", "12.5"},     {"12.", "12."},       {".0", ".0"},       {"1.0E4", "1.0E4"},
      {"-3.0", "-3.0"},     {"2-34.0", "2-34.0"}, {"12А.0", "12А.0"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutZeroFraction(c.cell), c.read) << c.cell;
}

// The column order fixes the column numbers in the error messages below: phone is column 1, house
// is column 6 and flat is column 7.
constexpr const char* kResidentsHeader = "Телефон;Фамилия;Инициалы;Город;Улица;Дом;Квартира\n";
constexpr const char* kOrganisationsHeader = "Телефон;Организация;Отдел;Город;Улица;Дом;Офис\n";

// Both the residents and the organisations are given once as plain numbers and once as floats. The
// organisation phone is written "2-10-01" in the plain sheet and "21001.0" in the float one, so
// the test also expects those two to read as the same number. The float sheets must give no
// diagnostics at all.
TEST(WholeFloat, SheetsGiveTheSameTablesWithFloatsAsWithNumbers) {
  ScratchDirectory dir;
  dir.Write("plain/residents.csv",
            std::string(kResidentsHeader) + "23456;Жук;ИП;Варнел;ул. Мира;12;7\n");
  dir.Write("plain/organisations.csv",
            std::string(kOrganisationsHeader) + "2-10-01;Почта;;Варнел;ул. Мира;1;3\n");
  dir.Write("floats/residents.csv",
            std::string(kResidentsHeader) + "23456.0;Жук;ИП;Варнел;ул. Мира;12.0;7.00\n");
  dir.Write("floats/organisations.csv",
            std::string(kOrganisationsHeader) + "21001.0;Почта;;Варнел;ул. Мира;1.0;3.0\n");
  const auto plain =
      ImportSheetFiles(dir.path() / "plain/residents.csv", dir.path() / "plain/organisations.csv");
  const auto floats = ImportSheetFiles(dir.path() / "floats/residents.csv",
                                       dir.path() / "floats/organisations.csv");
  EXPECT_TRUE(floats.diagnostics.items().empty()) << Messages(floats.diagnostics);
  ASSERT_FALSE(plain.tables.empty()) << Messages(plain.diagnostics);
  EXPECT_EQ(floats.tables, plain.tables);
}

// Row 2 is the first row after the header. Each case puts a real fraction in one column, and the
// message must name the file, row, column, field and cell text. The organisation row is valid, so
// only the resident row can be the cause.
TEST(WholeFloat, AFractionIsStillAnError) {
  const struct {
    const char* row;
    const char* message;
  } cases[] = {
      {"23456.5;Жук;ИП;Варнел;ул. Мира;12;7",
       "residents.csv:2:1: error: phone: \"23456.5\" is not"},
      {"23456;Жук;ИП;Варнел;ул. Мира;12.5;7", "residents.csv:2:6: error: house: \"12.5\""},
      {"23456;Жук;ИП;Варнел;ул. Мира;12;7.5", "residents.csv:2:7: error: flat: \"7.5\" is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ScratchDirectory dir;
    dir.Write("residents.csv", std::string(kResidentsHeader) + c.row + "\n");
    dir.Write("organisations.csv",
              std::string(kOrganisationsHeader) + "2-10-01;Почта;;Варнел;ул. Мира;1;\n");
    const auto imported =
        ImportSheetFiles(dir.path() / "residents.csv", dir.path() / "organisations.csv");
    EXPECT_NE(Messages(imported.diagnostics).find(c.message), std::string::npos)
        << Messages(imported.diagnostics);
  }
}

TEST(WholeFloat, SourceTablesTakeWholeFloatIds) {
  auto tables = vd::test::SmallTownTables();
  // The streams table is replaced with ids written as floats, 5.0 and 1.0. Reading and compiling
  // must accept them without a single diagnostic, not even a warning.
  tables[std::string(kStreetsCsv)] = "id,locality_id,name\n5.0,1.0,ул. Мира\n";
  ScratchDirectory dir;
  vd::test::WriteTables(dir, tables);
  Diagnostics diagnostics;
  const SourceTables read = ReadSourceTables(dir.path() / "src", diagnostics);
  EXPECT_TRUE(CompileSourceTables(read, diagnostics).has_value()) << Messages(diagnostics);
  EXPECT_TRUE(diagnostics.items().empty()) << Messages(diagnostics);
}

}  // namespace
}  // namespace vd::dialumdb
