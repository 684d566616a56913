// The publisher's way in: two flat sheets, in any of the forms a spreadsheet saves, become the six
// tables; the report groups the problems; ids stay put from one edition to the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "DialumDbRun.h"
#include "SheetImportRun.h"
#include "files/FileIo.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "sheets/SheetText.h"
#include "support/Files.h"
#include "support/Locations.h"
#include "tables/DirectoryCompiler.h"
#include "tables/Report.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

// Folder of the sample town's sheets, found through the SHEETS_DIR location.
const std::filesystem::path kSheets = vd::test::Location("SHEETS_DIR");

using Imported = vd::test::ImportedSheets;
using vd::test::Messages;

// Imports two sheet files through ImportSheetFiles, setting only the third option, the previous
// edition's tables; null gives a first edition with no ids to keep.
Imported Import(const std::filesystem::path& residents, const std::filesystem::path& organisations,
                const DirectorySource* previous = nullptr) {
  return vd::test::ImportSheetFiles(residents, organisations, {{}, {}, previous, {}});
}

// The town of tests/tools/sheets, kept four ways with other headers, column orders, encodings and
// cell types each: ё, «И. П.», 2-34-56 and 23457, a quote inside a name, a line break in a note.
TEST(Import, TheFourFormsOfOneTownGiveTheSameTables) {
  // The six tables every form must give: ids from 0, Ё kept, initials without dots, the quote in
  // КАФЕ "ЗАРЯ" doubled as CSV does, and empty cells for a missing flat, office or department.
  const std::map<std::string, std::string> expected = {
      {"localities.csv", "id,name\n0,ВАРНЕЛ\n1,ДУБКИ\n"},
      {"streets.csv", "id,locality_id,name\n0,0,УЛ. ЛЕНИНА\n1,0,УЛ. МИРА\n2,1,УЛ. ЛЕСНАЯ\n"},
      {"residents.csv",
       "phone,surname,initials,street_id,house,flat\n23456,КОВАЛЁВ,ИП,0,12,7\n"
       "23457,ПЕТРОВА,АС,1,5А,\n23458,СЕМЁНОВ,ОИ,2,3,\n"},
      {"organisations.csv",
       "id,name,street_id,house,office\n0,\"КАФЕ \"\"ЗАРЯ\"\"\",0,1,\n1,АДМИНИСТРАЦИЯ,1,2,5\n"},
      {"departments.csv", "id,name\n0,КАССА\n1,ПРИЁМНАЯ\n"},
      {"organisation_lines.csv",
       "phone,organisation_id,department_id\n21001,0,0\n21002,0,\n21003,1,1\n"},
  };
  const struct {
    const char* residents;
    const char* organisations;
    bool workbook;
  } forms[] = {
      {"town-1251-residents.csv", "town-1251-organisations.csv", false},
      {"town-utf8-residents.csv", "town-utf8-organisations.csv", false},
      {"town-residents.xlsx", "town-organisations.xlsx", true},
      {"town-residents.ods", "town-organisations.ods", true},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.residents);
    // Workbooks are skipped, not failed, in a build that reads CSV only; the two CSV forms still
    // run.
    if (form.workbook && !ReadsSpreadsheetFiles()) continue;
    const Imported imported = Import(kSheets / form.residents, kSheets / form.organisations);
    EXPECT_TRUE(imported.diagnostics.items().empty()) << Messages(imported.diagnostics);
    // ASSERT on the count keeps at() below from throwing on a missing table; each expected table
    // also begins with the UTF-8 byte order mark.
    ASSERT_EQ(imported.tables.size(), expected.size());
    for (const auto& [file, text] : expected) {
      EXPECT_EQ(imported.tables.at(file), std::string(kUtf8ByteOrderMark) + text) << file;
    }
  }
}

TEST(Import, WorkbooksThatAreNotWorkbooksAreRefusedByName) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  ScratchDirectory dir;
  // Neither file is a workbook: the .xlsx holds plain text, and the .ods starts with a zip
  // signature but no archive follows. Each must give exactly one error that names the file.
  dir.Write("plain.xlsx", "Телефон;Фамилия\n");
  dir.Write("plain.ods", "PK\x03\x04 but no zip");
  for (const char* name : {"plain.xlsx", "plain.ods"}) {
    Diagnostics diagnostics;
    std::string note;
    EXPECT_FALSE(ReadSheetFile(dir.path() / name, name, SheetEncoding::Detect, diagnostics, note));
    ASSERT_EQ(diagnostics.errorCount(), 1u);
    EXPECT_NE(FormatDiagnostic(diagnostics.items()[0])
                  .find(std::string(name) + ": error: the file "
                                            "is not an"),
              std::string::npos)
        << Messages(diagnostics);
  }
}

// A small file that asks for two million cells by repeating a row is refused, not filled in.
TEST(Import, AWorkbookThatRepeatsARowAMillionTimesIsRefused) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  Diagnostics diagnostics;
  std::string note;
  // A single error, worded with "more than", stands for the whole refused file.
  EXPECT_FALSE(ReadSheetFile(kSheets / "bad-repeated-rows.ods", "bad-repeated-rows.ods",
                             SheetEncoding::Detect, diagnostics, note));
  ASSERT_EQ(diagnostics.errorCount(), 1u);
  EXPECT_NE(diagnostics.items()[0].message.find("more than"), std::string::npos)
      << diagnostics.items()[0].message;
}

TEST(SheetText, EncodingIsDetectedOrAsNamed) {
  const std::string utf8 = "Телефон;Фамилия\n1;Ковалёв\n";
  // A header only, as bytes that the third case expects to decode to Телефон;Фамилия in
  // Windows-1251.
  const std::string cp1251 = "\xD2\xE5\xEB\xE5\xF4\xEE\xED;\xD4\xE0\xEC\xE8\xEB\xE8\xFF\n";
  const struct {
    std::string bytes;
    SheetEncoding asked;
    SheetEncoding read;
    std::string text;
  } cases[] = {
      {utf8, SheetEncoding::Detect, SheetEncoding::Utf8, utf8},
      {std::string(kUtf8ByteOrderMark) + utf8, SheetEncoding::Detect, SheetEncoding::Utf8, utf8},
      {cp1251, SheetEncoding::Detect, SheetEncoding::Windows1251, "Телефон;Фамилия\n"},
      // One damaged cell in a UTF-8 file is reported at that cell, not read as another encoding.
      {utf8 + "2;\xC3\n", SheetEncoding::Detect, SheetEncoding::Utf8, utf8 + "2;\xC3\n"},
      {cp1251, SheetEncoding::Utf8, SheetEncoding::Utf8, cp1251},
      {"\xD0\x81", SheetEncoding::Windows1251, SheetEncoding::Windows1251, "РЃ"},
  };
  // Detect picks UTF-8 with or without a byte order mark and drops the mark. A lone trailing \xC3
  // still leaves the choice at UTF-8, with the byte kept for the cell to be reported. A named
  // encoding is used as given, so cp1251 bytes asked as UTF-8 come back unchanged, and two UTF-8
  // bytes asked as Windows-1251 come back as two characters.
  for (const auto& c : cases) {
    const SheetText text = DecodeSheetText(c.bytes, c.asked);
    EXPECT_EQ(text.read, c.read) << c.text;
    EXPECT_EQ(text.utf8, c.text);
  }
}

// Eight columns in the order of the cases' rows, so column 6 is Дом and column 8 is Квартира.
constexpr const char* kResidentsHeader =
    "Телефон;Фамилия;Инициалы;Город;Улица;Дом;Корпус;Квартира\n";
// One well-formed organisation, so any diagnostic in the tests below comes from the residents row.
constexpr const char* kOrganisationsSheet =
    "Телефон;Организация;Отдел;Город;Улица;Дом\n2-10-01;Почта;;Варнел;ул. Мира;1\n";

// Each row of residents holds one problem: where it is reported, how, and how badly.
TEST(Import, EachProblemIsReportedAtItsCell) {
  const struct {
    // Koвалёв starts with Latin letters, and the warning shows the word read instead; flats 0 and
    // 65535 fall outside 1 to 65534 but are warnings, not errors.
    const char* row;
    const char* location;
    Diagnostic::Severity severity;
    const char* message;
  } cases[] = {
      {"1;Koвалёв;ИП;Варнел;ул. Мира;1;;", "residents.csv:2:2", Diagnostic::Severity::Warning,
       "Latin letters inside a Cyrillic word; read as \"КОВАЛЁВ\""},
      {"1;Жук;ИП;Варнел;ул. Мира;1;;0", "residents.csv:2:8", Diagnostic::Severity::Warning,
       "\"0\" is never shown; numbers go from 1 to 65534"},
      {"1;Жук;ИП;Варнел;ул. Мира;1;;65535", "residents.csv:2:8", Diagnostic::Severity::Warning,
       "\"65535\" is never shown"},
      {"1;Жук;ИП;Варнел;ул. Мира;27 корп. 3;;", "residents.csv:2:6", Diagnostic::Severity::Error,
       "keeps no building number: write the house alone (27)"},
      {"1;Жук;ИП;Варнел;ул. Мира;12/1;;", "residents.csv:2:6", Diagnostic::Severity::Error,
       "a corner house is kept under one number"},
      {"1;Жук;ИП;Варнел;ул. Мира;27;3;", "residents.csv:2:7", Diagnostic::Severity::Error,
       "keeps no building number"},
      {"1;Жук;ИП;;ул. Мира;27;;", "residents.csv:2:4", Diagnostic::Severity::Error,
       "every entry needs its town"},
      {"2-34-5x;Жук;ИП;Варнел;ул. Мира;1;;", "residents.csv:2:1", Diagnostic::Severity::Error,
       "not a phone number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // A fresh directory per case keeps one case's sheet from reaching the next.
    ScratchDirectory dir;
    dir.Write("residents.csv", std::string(kResidentsHeader) + c.row + "\n");
    dir.Write("organisations.csv", kOrganisationsSheet);
    const Imported imported =
        Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
    ASSERT_EQ(imported.diagnostics.items().size(), 1u) << Messages(imported.diagnostics);
    const Diagnostic& d = imported.diagnostics.items()[0];
    EXPECT_EQ(d.severity, c.severity);
    const std::string text = FormatDiagnostic(d);
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // the location.
    EXPECT_EQ(text.rfind(c.location, 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST(Import, TheSameSurnameWithЁAndЕIsReportedOnce) {
  ScratchDirectory dir;
  dir.Write("residents.csv", std::string(kResidentsHeader) +
                                 "1;Семёнов;ИП;Варнел;ул. Мира;1;;\n2;Семенов;АП;Варнел;ул. "
                                 "Мира;2;;\n3;Семенов;ОП;Варнел;ул. Мира;3;;\n");
  dir.Write("organisations.csv", kOrganisationsSheet);
  const Imported imported = Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
  ASSERT_EQ(imported.diagnostics.items().size(), 1u) << Messages(imported.diagnostics);
  EXPECT_EQ(FormatDiagnostic(imported.diagnostics.items()[0]),
            "residents.csv:3:2: warning: surname: \"СЕМЕНОВ\" is spelt \"СЕМЁНОВ\" on line 2; a "
            "search finds the two spellings apart, so choose one");
}

TEST(Import, HeadersAreNamedWhenMissingOrUnknown) {
  ScratchDirectory dir;
  // Only the missing locality is an error: Тел., ФАМИЛИЯ and the columns left out give no error of
  // their own, and Адрес at column 3 draws a warning.
  dir.Write("residents.csv", "Тел.;ФАМИЛИЯ;Адрес;Улица;Дом\n1;Жук;Варнел;ул. Мира;1\n");
  dir.Write("organisations.csv", kOrganisationsSheet);
  const Imported imported = Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
  const std::string messages = Messages(imported.diagnostics);
  EXPECT_EQ(imported.diagnostics.errorCount(), 1u) << messages;
  EXPECT_NE(messages.find("residents.csv:1: error: the header row has no column for locality; it "
                          "may be called \"Населённый пункт\", \"Нас. пункт\", \"Город\""),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("residents.csv:1:3: warning: the header \"Адрес\" names no column"),
            std::string::npos)
      << messages;
  // One error in the sheets leaves no tables at all.
  EXPECT_TRUE(imported.tables.empty());
}

// The quote opened on line 2 swallows the lines up to the next quote, on line 4.
TEST(Import, AnUnclosedQuoteIsReportedWhereItOpened) {
  ScratchDirectory dir;
  dir.Write("residents.csv", std::string(kResidentsHeader) +
                                 "1;\"Жук;ИП;Варнел;ул. Мира;1;;\n2;Жук;ИП;Варнел;ул. Мира;1;;\n"
                                 "3;\"Жук\";ИП;Варнел;ул. Мира;1;;\n");
  dir.Write("organisations.csv", kOrganisationsSheet);
  const Imported imported = Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
  ASSERT_EQ(imported.diagnostics.items().size(), 1u) << Messages(imported.diagnostics);
  const std::string text = FormatDiagnostic(imported.diagnostics.items()[0]);
  EXPECT_EQ(
      text.rfind("residents.csv:2:2: error: the quote that opens this field is not closed", 0), 0u)
      << text;
  EXPECT_NE(text.find("line 4"), std::string::npos) << text;
}

// Edition 2: rows in another order, a street and an organisation gone, an organisation moved,
// new ones added. What is still there keeps its id; what is new takes no id that edition 1 used.
TEST(Import, IdsStayFromOneEditionToTheNext) {
  ScratchDirectory dir;
  const std::string residents1 = std::string(kResidentsHeader) +
                                 "1;Жук;ИП;Варнел;ул. Мира;1;;\n"
                                 "2;Ёж;ИП;Варнел;ул. Лесная;1;;\n"
                                 "3;Уж;ИП;Дубки;ул. Мира;1;;\n";
  const std::string orgs1 =
      "Телефон;Организация;Отдел;Город;Улица;Дом\n"
      "11;Почта;Касса;Варнел;ул. Мира;1\n"
      "12;Аптека;;Варнел;ул. Лесная;2\n"
      "13;Школа;Учительская;Дубки;ул. Мира;3\n";
  dir.Write("one/residents.csv", residents1);
  dir.Write("one/organisations.csv", orgs1);
  const Imported first =
      Import(dir.path() / "one/residents.csv", dir.path() / "one/organisations.csv");
  // ASSERT, because the later steps write these tables out and read them back.
  ASSERT_FALSE(first.tables.empty()) << Messages(first.diagnostics);
  const Imported again =
      Import(dir.path() / "one/residents.csv", dir.path() / "one/organisations.csv");
  // Importing the same sheets again must give byte-for-byte the same tables.
  EXPECT_EQ(again.tables, first.tables) << "the same sheets give the same tables";

  for (const auto& [file, text] : first.tables) dir.Write("tables1/" + file, text);
  Diagnostics readBack;
  // The written tables are read back as the previous edition and must read without errors.
  const SourceTables previous = ReadSourceTables(dir.path() / "tables1", readBack);
  ASSERT_FALSE(readBack.hasErrors()) << Messages(readBack);

  // Edition 2 reorders the residents, drops Ёж (ул. Лесная loses its only entry) and adds ул.
  // Новая. The organisations drop Аптека, move Почта to house 5 and add Баня in Дубки.
  dir.Write("two/residents.csv", std::string(kResidentsHeader) +
                                     "3;Уж;ИП;Дубки;ул. Мира;1;;\n"
                                     "4;Ким;ИП;Варнел;ул. Новая;1;;\n"
                                     "1;Жук;ИП;Варнел;ул. Мира;1;;\n");
  dir.Write("two/organisations.csv",
            "Телефон;Организация;Отдел;Город;Улица;Дом\n"
            "14;Баня;Касса;Дубки;ул. Мира;9\n"
            "13;Школа;Учительская;Дубки;ул. Мира;3\n"
            "11;Почта;Касса;Варнел;ул. Мира;5\n");
  const Imported second = Import(dir.path() / "two/residents.csv",
                                 dir.path() / "two/organisations.csv", &previous.source);
  ASSERT_FALSE(second.tables.empty()) << Messages(second.diagnostics);
  // Edition 1: streets 0 Мира/Варнел, 1 Лесная, 2 Мира/Дубки; organisations 0 Почта, 1 Аптека,
  // 2 Школа; departments 0 Касса, 1 Учительская.
  EXPECT_EQ(second.tables.at("streets.csv"),
            std::string(kUtf8ByteOrderMark) +
                "id,locality_id,name\n0,0,УЛ. МИРА\n2,1,УЛ. МИРА\n3,0,УЛ. НОВАЯ\n");
  // Почта keeps id 0 at its new house, Школа keeps 2, and Баня takes 3, not Аптека's freed 1. The
  // streets above likewise skip Лесная's freed 1, so Новая takes 3.
  EXPECT_EQ(second.tables.at("organisations.csv"),
            std::string(kUtf8ByteOrderMark) +
                "id,name,street_id,house,office\n0,ПОЧТА,0,5,\n2,ШКОЛА,2,3,\n3,БАНЯ,2,9,\n");
  // Both departments are still named, Касса now through Баня as well as Почта, so both keep their
  // ids.
  EXPECT_EQ(second.tables.at("departments.csv"),
            std::string(kUtf8ByteOrderMark) + "id,name\n0,КАССА\n1,УЧИТЕЛЬСКАЯ\n");
}

// Everything the tool printed, its output before its errors.
std::string Printed(const vd::test::ShellResult& run) {
  // Output first, then errors, so a search for a report line sees both streams.
  return run.out + run.err;
}

TEST(ImportCommand, ReportGroupsProblemsAndStatusSaysHowItWent) {
  ScratchDirectory dir;
  const std::string sheets =
      (dir.path() / "residents.csv").string() + " " + (dir.path() / "organisations.csv").string();
  dir.Write("organisations.csv", kOrganisationsSheet);

  // Five bad phones, a surname with an escape sequence and a house with a building: three kinds of
  // error, the first three places of each, then the totals; the escape sequence reaches the
  // terminal escaped.
  std::string bad = kResidentsHeader;
  for (int i = 0; i < 5; ++i) bad += "x" + std::to_string(i) + ";Жук;ИП;Варнел;ул. Мира;1;;\n";
  bad += "1;Жук\x1B[31m;ИП;Варнел;ул. Мира;27 корп. 3;;\n";
  dir.Write("residents.csv", bad);
  auto run = RunDialumDb(dir, "import " + sheets + " " + (dir.path() / "out").string());
  EXPECT_EQ(run.status, 1);
  std::string report = Printed(run);
  // Each group opens with its count and the message with a placeholder for the cell. It then lists
  // its first three places with the column letter and header (A for Телефон), and counts the rest:
  // 5 − 3 gives "and 2 more".
  EXPECT_NE(
      report.find("error (5\xC3\x97): phone: \"\xE2\x80\xA6\" is not a phone number\n"
                  "  residents.csv:2:A (Телефон): error: phone: \"x0\" is not a phone number\n"
                  "  residents.csv:3:A (Телефон): error: phone: \"x1\" is not a phone number\n"
                  "  residents.csv:4:A (Телефон): error: phone: \"x2\" is not a phone number\n"
                  "  ... and 2 more\n"),
      std::string::npos)
      << report;
  // Column F is the sixth, Дом, where "27 корп. 3" sits.
  EXPECT_NE(report.find("residents.csv:7:F (Дом): error: house:"), std::string::npos) << report;
  // Both halves are checked: the text \033[31m appears, and no byte 0x1B remains anywhere in the
  // report.
  EXPECT_NE(report.find("\\033[31m"), std::string::npos) << report;
  EXPECT_EQ(report.find('\x1B'), std::string::npos) << report;
  EXPECT_NE(report.find("total: 7 errors, 0 warnings\n"), std::string::npos) << report;
  EXPECT_NE(report.find("nothing was written"), std::string::npos) << report;
  // Errors leave the output folder uncreated.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));

  // Warnings only: the tables are written and the status is 2; --strict makes them errors.
  dir.Write("residents.csv", std::string(kResidentsHeader) + "1;Жук;ИП;Варнел;ул. Мира;1;;0\n");
  // With --strict the lone warning fails the run and, as with errors, out is not created.
  EXPECT_EQ(
      RunDialumDb(dir, "import --strict " + sheets + " " + (dir.path() / "out").string()).status,
      1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  // Without --strict the same sheets write the tables and, through --compile, a database folder
  // holding flat.vdb.
  run = RunDialumDb(dir, "import " + sheets + " " + (dir.path() / "out").string() + " --compile " +
                             (dir.path() / "db").string());
  EXPECT_EQ(run.status, 2) << Printed(run);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / "residents.csv"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "db" / "flat.vdb"));
  report = Printed(run);
  // The total uses the singular for one warning.
  EXPECT_NE(report.find("total: 0 errors, 1 warning\n"), std::string::npos) << report;
}

// The template's sheets import without a word, and a template is not written over a sheet.
TEST(TemplateCommand, WritesSheetsThatImportCleanly) {
  ScratchDirectory dir;
  const auto sheets = dir.path() / "sheets";
  // The template command creates the sheets folder and writes the two sheets into it.
  const auto written = RunDialumDb(dir, "template " + sheets.string());
  ASSERT_EQ(written.status, 0) << Printed(written);
  const auto imported = RunDialumDb(dir, "import " + (sheets / "sheet-residents.csv").string() +
                                             " " + (sheets / "sheet-organisations.csv").string() +
                                             " " + (dir.path() / "out").string());
  EXPECT_EQ(imported.status, 0) << Printed(imported);
  // The report counts the template's two sample residents.
  EXPECT_NE(Printed(imported).find("2 residential entries"), std::string::npos);
  // After the residents sheet is replaced with other text, asking for a template again must fail
  // with status 1 and leave that text in place.
  WriteWholeFile(sheets / "sheet-residents.csv", std::string("my town"));
  EXPECT_EQ(RunDialumDb(dir, "template " + sheets.string()).status, 1);
  EXPECT_EQ(ReadTextFile(sheets / "sheet-residents.csv"), "my town");
}

}  // namespace
}  // namespace vd::dialumdb
