// Sheets as a town's clerk makes them: title rows, hidden rows, merged cells, dates the
// spreadsheet made of numbers, non-breaking spaces, names in one cell, a "?" where an encoding
// lost a letter, one street spelt two ways. None of it may reach the directory unsaid.
#include <gtest/gtest.h>

#include <filesystem>

#include "DialumDbRun.h"
#include "SheetImportRun.h"
#include "common/Cp1251.h"
#include "files/FileIo.h"
#include "sheets/NearDuplicates.h"
#include "sheets/SheetColumns.h"
#include "sheets/SheetDates.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "support/Files.h"
#include "support/Locations.h"
#include "tables/DirectoryCompiler.h"
#include "tables/PersonName.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

// With no SHEETS_DIR from the build this path is empty, and each kSheets / name below is then just
// the bare file name.
const std::filesystem::path kSheets = vd::test::Location("SHEETS_DIR");

using Imported = vd::test::ImportedSheets;
using vd::test::Messages;

// As the command reads them: a workbook's sheet chosen by its headers.
Imported Import(const std::filesystem::path& residents, const std::filesystem::path& organisations,
                const SheetLayoutOptions& layout = {}) {
  // The empty sheet names leave each sheet to be found by its headers; layout is passed through so
  // that a caller can ask for the sheet's hidden parts.
  return vd::test::ImportSheetFiles(
      residents, organisations,
      {{"", ResidentSheetColumns()}, {"", OrganisationSheetColumns()}, nullptr, layout});
}

// Every table the import produces begins with the UTF-8 byte order mark, so each expected table is
// built with it in front.
std::string Table(const std::string& text) {
  return std::string(kUtf8ByteOrderMark) + text;
}

// tests/tools/sheets/make-clerk-sheets.py: a title row and a blank row above the header, a header
// with a line break, another with a non-breaking space, non-breaking spaces in a name, a locality
// and a phone, a row and a column hidden, a locality merged over two rows, a house saved as 12.0,
// "ул. Ленина" beside "ул.Ленина".
TEST(ClerkWorkbook, ImportsAsTheSheetShowsIt) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  for (const char* extension : {".xlsx", ".ods"}) {
    SCOPED_TRACE(extension);
    const std::string residents = std::string("clerk-residents") + extension;
    const Imported imported =
        Import(kSheets / residents, kSheets / (std::string("clerk-organisations") + extension));
    ASSERT_FALSE(imported.tables.empty()) << Messages(imported.diagnostics);
    // The streets below refer to these ids through locality_id; for example, УЛ. ЛЕСНАЯ has
    // locality 1, ДУБКИ.
    EXPECT_EQ(imported.tables.at("localities.csv"), Table("id,name\n0,КРАСНОСЕЛЬСК\n1,ДУБКИ\n"));
    // The two spellings of Ленина stay two streets, 0 and 1; the import only warns about them, as
    // the messages below check.
    EXPECT_EQ(imported.tables.at("streets.csv"),
              Table("id,locality_id,name\n0,0,УЛ. ЛЕНИНА\n1,0,УЛ.ЛЕНИНА\n2,1,УЛ. ЛЕСНАЯ\n"));
    // The flat is empty where the sheet gives none, and the house the sheet saved as 12.0 arrives
    // as 12; the hidden row's resident is absent here.
    EXPECT_EQ(imported.tables.at("residents.csv"),
              Table("phone,surname,initials,street_id,house,flat\n23456,ИВАНОВ,ИП,0,12,7\n"
                    "23457,ПЕТРОВА,АС,1,5,\n65217,СИДОРОВ,СС,2,3,\n"));
    // The header is row 3 because a title row and a blank row stand above it, so the hidden
    // column's header cell is 3:7. The hidden-row warning has no cell and lists the rows instead,
    // while the street warning points at row 5, column 4, and names row 4 as the other spelling.
    EXPECT_EQ(Messages(imported.diagnostics),
              residents +
                  ":3:7: warning: the column \"Примечание\" is hidden in the sheet, so it is "
                  "left out; --include-hidden imports it\n" +
                  residents +
                  ": warning: 1 hidden row(s) of the sheet (6) are left out; --include-hidden "
                  "imports them\n" +
                  residents + ":5:4: warning: \"УЛ.ЛЕНИНА\" and \"УЛ. ЛЕНИНА\" (" + residents +
                  " row 4) differ only in case, Ё and Е, blanks, punctuation or an abbreviation, "
                  "and become two streets; choose one spelling\n");

    // The {true} layout takes the hidden parts as --include-hidden does, so the hidden row's
    // resident appears and the two hidden-part warnings go, leaving one of the three diagnostics.
    const Imported all = Import(kSheets / residents,
                                kSheets / (std::string("clerk-organisations") + extension), {true});
    ASSERT_FALSE(all.tables.empty()) << Messages(all.diagnostics);
    EXPECT_NE(all.tables.at("residents.csv").find("23458,ОТКЛЮЧЁННЫЙ,ОИ,0,9,"), std::string::npos)
        << all.tables.at("residents.csv");
    EXPECT_EQ(all.diagnostics.items().size(), 1u) << Messages(all.diagnostics);
  }
}

// clerk-book: an empty sheet, the organisations, then the residents, in one workbook.
TEST(ClerkWorkbook, EachSheetIsTakenFromOneWorkbookByItsHeadersOrItsName) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  // Passing the same workbook as both arguments works only because each sheet is picked by its
  // headers, past the empty sheet.
  for (const std::string book : {"clerk-book.xlsx", "clerk-book.ods"}) {
    SCOPED_TRACE(book);
    const Imported imported = Import(kSheets / book, kSheets / book);
    ASSERT_FALSE(imported.tables.empty()) << Messages(imported.diagnostics);
    EXPECT_NE(imported.tables.at("residents.csv").find("23456,ИВАНОВ,ИП,0,12,7"),
              std::string::npos);
    EXPECT_EQ(imported.tables.at("organisations.csv"),
              Table("id,name,street_id,house,office\n0,ПОЧТА,0,1,\n"));

    ScratchDirectory dir;
    const std::string path = (kSheets / book).string();
    // Each sheet is named after a colon in the path, and the quotes are for the shell. Status 2
    // comes with a run whose output holds only warnings, while the missing sheet below gives 1 for
    // an error.
    auto run =
        RunDialumDb(dir, "import \"" + path + ":Абоненты\" \"" + path + ":Организации\" out");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(book + ": read the sheet «Абоненты»\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(book + ": read the sheet «Организации»\n"), std::string::npos)
        << run.err;
    // Both sheets are in one file: a place names the sheet, the column's letter and header.
    EXPECT_NE(run.err.find(book + ":Абоненты:5:D (Улица): warning: \"УЛ.ЛЕНИНА\" and"),
              std::string::npos)
        << run.err;
    // The second argument names no sheet, but the first names one the workbook lacks; the error
    // lists the sheets in workbook order, the empty one first.
    run = RunDialumDb(dir, "import \"" + path + ":Жители\" \"" + path + "\" out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(book + ": error: the workbook has no sheet «Жители»; its sheets are "
                                  "«Пусто», «Организации», «Абоненты»"),
              std::string::npos)
        << run.err;
  }
}

// A phone typed 2-12 that the spreadsheet made a date, a flat typed 3-4 (own format d-mmm), a
// house typed 13:30: each an error at its cell showing what the sheet shows, never a number.
TEST(ClerkWorkbook, DatesAndTimesAreErrorsThatShowTheValueAsTheSheetDoes) {
  if (!ReadsSpreadsheetFiles()) GTEST_SKIP() << "this build reads CSV only";
  // Each file's three cells hold a phone, a flat and a house, and shown[i] is what that file's
  // sheet displays for cell i; the .ods flat reads 3-мар because of its own d-mmm format.
  const struct {
    const char* file;
    const char* shown[3];
  } forms[] = {
      {"clerk-dates.xlsx", {"02.12.2026", "03.03.2026", "13:30"}},
      {"clerk-dates.ods", {"02.12.2026", "3-мар", "13:30"}},
      // The same days counted from 1904.
      {"clerk-dates-1904.xlsx", {"02.12.2026", "03.03.2026", "13:30"}},
  };
  // These line up with shown: row 2, column 1 is the phone, row 3, column 7 the flat, and row 4,
  // column 6 the house.
  const char* places[] = {":2:1: error: phone: ", ":3:7: error: flat: ", ":4:6: error: house: "};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.file);
    const Imported imported = Import(kSheets / form.file, kSheets / "clerk-organisations.xlsx");
    const std::string messages = Messages(imported.diagnostics);
    // An import with errors hands back no tables at all, not a partial set.
    EXPECT_EQ(imported.diagnostics.errorCount(), 3u) << messages;
    EXPECT_TRUE(imported.tables.empty());
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NE(messages.find(std::string(form.file) + places[i] +
                              "the sheet holds a date or time here, shown as \"" + form.shown[i] +
                              "\", not what was typed; give the cells the Text "
                              "format and type the number again"),
                std::string::npos)
          << messages;
    }
  }
}

TEST(SheetDates, FormatsAndDayNumbersAreReadAsTheSheetShowsThem) {
  const struct {
    const char* code;
    DateKind kind;
  } formats[] = {
      {"General", DateKind::None},
      {"0.00", DateKind::None},
      {"0.00E+00", DateKind::None},
      {"#,##0\" m\"", DateKind::None},
      {"[Red]0;\\-0", DateKind::None},
      {"dd.mm.yyyy", DateKind::Date},
      {"d\\-mmm;@", DateKind::Date},
      {"[$-419]d mmmm", DateKind::Date},
      {"mmm", DateKind::Date},
      {"h:mm", DateKind::Time},
      {"mm:ss", DateKind::Time},
      {"[h]:mm", DateKind::Time},
      {"[mm]", DateKind::Time},
      {"h AM/PM", DateKind::Time},
      {"yyyy-mm-dd hh:mm", DateKind::DateTime},
  };
  // Quoted text and a bracketed colour leave a code at None, a bracketed locale before day parts
  // still gives Date, and mm counts as minutes (Time) beside ss or in brackets, while mmm is a
  // month (Date).
  for (const auto& format : formats) {
    EXPECT_EQ(DateKindOfFormatCode(format.code), format.kind) << format.code;
  }
  EXPECT_EQ(DateKindOfBuiltInFormat(14), DateKind::Date);
  EXPECT_EQ(DateKindOfBuiltInFormat(20), DateKind::Time);
  EXPECT_EQ(DateKindOfBuiltInFormat(22), DateKind::DateTime);
  EXPECT_EQ(DateKindOfBuiltInFormat(47), DateKind::Time);
  EXPECT_EQ(DateKindOfBuiltInFormat(1), DateKind::None);
  EXPECT_EQ(DateKindOfBuiltInFormat(49), DateKind::None);

  const struct {
    const char* value;
    DateKind kind;
    const char* shown;
  } serials[] = {
      {"46358", DateKind::Date, "02.12.2026"},
      {"1", DateKind::Date, "01.01.1900"},
      {"59", DateKind::Date, "28.02.1900"},
      {"60", DateKind::Date, "29.02.1900"},  // the day the 1900 system counts that never was
      {"61", DateKind::Date, "01.03.1900"},
      {"0.5625", DateKind::Time, "13:30"},
      {"0.56251", DateKind::Time, "13:30:01"},
      {"46358.75", DateKind::DateTime, "02.12.2026 18:00"},
      {"abc", DateKind::Date, "abc"},
  };
  // In the 1900 system, 1 is 01.01.1900 and 60 is the 29 February the count includes, so 61 is
  // 01.03.1900. The fraction is the time of day: 0.5625 × 24 = 13.5 h = 13:30, and 0.56251 adds
  // 0.864 s, which rounds to the second shown in 13:30:01. A value that is no number, such as abc,
  // comes back unchanged.
  for (const auto& serial : serials) {
    EXPECT_EQ(ShowSerialDate(serial.value, serial.kind), serial.shown) << serial.value;
  }
  // Counted from 1904 there is no day that never was.
  const struct {
    const char* value;
    const char* shown;
  } serials1904[] = {
      {"0", "01.01.1904"}, {"44896", "02.12.2026"}, {"59", "29.02.1904"}, {"1.5", "02.01.1904"}};
  // Day 0 here is 01.01.1904, so the same date has a serial 1462 lower (46358 − 44896). Day 59 is
  // a real 29 February, and as a Date, 1.5 shows only its day, 02.01.1904.
  for (const auto& serial : serials1904) {
    EXPECT_EQ(ShowSerialDate(serial.value, DateKind::Date, DateSystem::From1904), serial.shown)
        << serial.value;
  }
}

// The one organisation each cell test pairs with its residents file lies in Варнел on ул. Мира,
// the locality and street the residents' rows use too.
constexpr const char* kOrganisationsSheet =
    "Телефон;Организация;Отдел;Город;Улица;Дом\n2-10-01;Почта;;Варнел;ул. Мира;1\n";

// One row of residents under its own header, each with one problem that used to pass unsaid.
TEST(ClerkCells, EachProblemIsReportedAtItsCell) {
  // The three header forms are the whole name in one ФИО column, the name in three columns, and a
  // surname with an initials column. A case's location counts columns in its own header, so the
  // patronymic in kParts is column 4.
  constexpr const char* kSplit = "Телефон;ФИО;Город;Улица;Дом\n";
  constexpr const char* kParts = "Телефон;Фамилия;Имя;Отчество;Город;Улица;Дом\n";
  constexpr const char* kOwn = "Телефон;Фамилия;И.О.;Город;Улица;Дом\n";
  const struct {
    const char* header;
    const char* row;
    const char* location;
    Diagnostic::Severity severity;
    const char* message;
  } cases[] = {
      {kSplit, "1;Петров Пётр Петрович (мл.);Варнел;ул. Мира;1", "residents.csv:2:2",
       Diagnostic::Severity::Error,
       "full_name: \"ПЕТРОВ ПЁТР ПЕТРОВИЧ (МЛ.)\" is not a surname followed by a first name"},
      {kSplit, "1;Иванов ?;Варнел;ул. Мира;1", "residents.csv:2:2", Diagnostic::Severity::Error,
       "is not a surname followed by"},
      {kSplit, "1;Иванов Иван Петрович Сидор;Варнел;ул. Мира;1", "residents.csv:2:2",
       Diagnostic::Severity::Error, "is not a surname followed by"},
      {kSplit, "1;Иванов 1.2.;Варнел;ул. Мира;1", "residents.csv:2:2", Diagnostic::Severity::Error,
       "is not a surname followed by"},
      {kSplit, "1;Ivanov i.p.;Варнел;ул. Мира;1", "residents.csv:2:2",
       Diagnostic::Severity::Warning,
       "gives initials in Latin letters; read as \"I\xD0\xA0\", which still holds Latin letters"},
      {kParts, "1;Жук;(мл.);Петрович;Варнел;ул. Мира;1", "residents.csv:2:3",
       Diagnostic::Severity::Error, "first_name: \"(мл.)\" is not one name"},
      {kParts, "1;Жук;Иван;Пе3;Варнел;ул. Мира;1", "residents.csv:2:4", Diagnostic::Severity::Error,
       "patronymic: \"Пе3\" is not one name"},
      {kParts, "1;Жук;Cергей;Петрович;Варнел;ул. Мира;1", "residents.csv:2:3",
       Diagnostic::Severity::Warning, "Latin letters inside a Cyrillic word"},
      {kOwn, "1;Жук;i.p.;Варнел;ул. Мира;1", "residents.csv:2:3", Diagnostic::Severity::Warning,
       "\"i.p.\" gives initials in Latin letters"},
      {kOwn, "1;?лиев;ИП;Варнел;ул. Мира;1", "residents.csv:2:2", Diagnostic::Severity::Warning,
       "has \"?\" inside a word"},
      {kOwn, "1;Жук;ИП;Варнел;ул. MOCT;1", "residents.csv:2:5", Diagnostic::Severity::Warning,
       "has a word in Latin letters that look Cyrillic; read as \"УЛ. МОСТ\""},
      {kOwn, "1;Жук\xE2\x80\x8B;ИП;Варнел;ул. Мира;1", "residents.csv:2:2",
       Diagnostic::Severity::Error, "\"Жук<U+200B>\" holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ScratchDirectory dir;
    dir.Write("residents.csv", std::string(c.header) + c.row + "\n");
    dir.Write("organisations.csv", kOrganisationsSheet);
    const Imported imported =
        Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
    // Exactly one diagnostic keeps each case to the one problem its row was written for.
    ASSERT_EQ(imported.diagnostics.items().size(), 1u) << Messages(imported.diagnostics);
    const Diagnostic& d = imported.diagnostics.items()[0];
    EXPECT_EQ(d.severity, c.severity);
    const std::string text = FormatDiagnostic(d);
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // the file, row and column.
    EXPECT_EQ(text.rfind(c.location, 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST(PersonName, AWholeNameSplitsIntoSurnameAndInitialsOrNotAtAll) {
  const struct {
    const char* full;
    const char* surname;  // nullptr: it cannot be split
    const char* initials;
  } cases[] = {
      {"ИВАНОВ ИВАН ПЕТРОВИЧ", "ИВАНОВ", "ИП"},
      {"ИВАНОВ И.П.", "ИВАНОВ", "ИП"},
      {"ИВАНОВ И.П", "ИВАНОВ", "ИП"},
      {"ИВАНОВ И. П.", "ИВАНОВ", "ИП"},
      {"ИВАНОВ", "ИВАНОВ", ""},
      {"ПЕТРОВА-ВОДКИНА АННА-МАРИЯ", "ПЕТРОВА-ВОДКИНА", "А"},
      {"МАМЕДОВ РАШИД ГЕЙДАР ОГЛЫ", "МАМЕДОВ", "РГ"},
      {"ПЕТРОВ ПЁТР ПЕТРОВИЧ (МЛ.)", nullptr, nullptr},
      {"ИВАНОВ И..П", nullptr, nullptr},
      {"ИВАНОВ И.П.С.", nullptr, nullptr},
      {"ИВАНОВ АННА- МАРИЯ", nullptr, nullptr},
      {"ИВАНОВ ?", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Each name is turned into Windows-1251 for SplitFullName and the parts back into UTF-8 for
    // comparison. A hyphenated first name gives a single initial (А), and ОГЛЫ after the
    // patronymic adds none.
    const auto name = SplitFullName(*Utf8ToCp1251(c.full));
    ASSERT_EQ(name.has_value(), c.surname != nullptr) << c.full;
    if (!name) continue;
    EXPECT_EQ(Cp1251ToUtf8(name->surname), c.surname) << c.full;
    EXPECT_EQ(Cp1251ToUtf8(name->initials), c.initials) << c.full;
  }
}

// Cells that look the same must be the same: a non-breaking space, a thin space or a line break
// is a blank, and blanks at the ends of a cell are none.
TEST(ClerkCells, EveryKindOfSpaceIsABlank) {
  ScratchDirectory dir;
  // The literal is split after each hex escape so that following digits, such as the 52, are not
  // read into the escape. The quoted surname cell ends in a line break before its closing quote.
  dir.Write("residents.csv",
            "Телефон;Фамилия;Инициалы;Город;Улица;Дом\n"
            "6\xC2\xA0"
            "52\xC2\xA0"
            "17;Михалёнок\xC2\xA0;ИП;Красносельск\xC2\xA0;ул. Мира;1\n"
            "2-34-56;\"Иванова\n\";\xE2\x80\x89"
            "А.\xE2\x80\xAF"
            "С.;Красносельск;ул.\xE3\x80\x80Мира;2\n");
  dir.Write("organisations.csv", kOrganisationsSheet);
  const Imported imported = Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
  ASSERT_FALSE(imported.tables.empty()) << Messages(imported.diagnostics);
  // Blanks alone must raise no diagnostic at all.
  EXPECT_TRUE(imported.diagnostics.items().empty()) << Messages(imported.diagnostics);
  // The padded and plain Красносельск fold into locality 0, and Варнел from the organisations file
  // follows as 1.
  EXPECT_EQ(imported.tables.at("localities.csv"), Table("id,name\n0,КРАСНОСЕЛЬСК\n1,ВАРНЕЛ\n"));
  // The blanks inside 6 52 17 drop out, leaving the phone 65217, and the initials split by other
  // blanks become АС.
  EXPECT_EQ(imported.tables.at("residents.csv"),
            Table("phone,surname,initials,street_id,house,flat\n65217,МИХАЛЁНОК,ИП,0,1,\n"
                  "23456,ИВАНОВА,АС,0,2,\n"));
}

TEST(NearDuplicates, SpellingsOfOneNameFoldAlikeAndOthersDoNot) {
  const struct {
    NameKind kind;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {NameKind::Street, "УЛ.ЛЕНИНА", "ЛЕНИНА УЛ.", true},
      {NameKind::Street, "УЛ.  ЛЕНИНА", "УЛИЦА ЛЕНИНА", true},
      {NameKind::Street, "ЛЕНИНА", "УЛ. ЛЕНИНА", true},
      {NameKind::Street, "УЛ. ЗЕЛЕНАЯ", "УЛ. ЗЕЛЁНАЯ", true},
      {NameKind::Street, "ПР-Т МИРА", "ПРОСПЕКТ МИРА", true},
      {NameKind::Street, "УЛ. ЛЕНИНА", "ПЕР. ЛЕНИНА", false},
      {NameKind::Street, "УЛ. 1 МАЯ", "УЛ. 9 МАЯ", false},
      {NameKind::Locality, "Г. КРАСНОСЕЛЬСК", "КРАСНОСЕЛЬСК", true},
      {NameKind::Locality, "Д.ДУБКИ", "ДЕРЕВНЯ ДУБКИ", true},
      {NameKind::Locality, "ДУБКИ", "ДУБОК", false},
      {NameKind::Organisation, "КАФЕ \"ЗАРЯ\"", "КАФЕ «ЗАРЯ»", true},
      {NameKind::Organisation, "АПТЕКА №1", "АПТЕКА № 1", true},
      {NameKind::Organisation, "АПТЕКА №1", "АПТЕКА №2", false},
  };
  for (const auto& c : cases) {
    const std::string a = *Utf8ToCp1251(c.a);
    const std::string b = *Utf8ToCp1251(c.b);
    // Only whether the folded forms are equal is checked, never the folded text itself.
    EXPECT_EQ(FoldedName(c.kind, a) == FoldedName(c.kind, b), c.same) << c.a << " / " << c.b;
  }
}

// Title rows, blank rows and an empty or ";;;;" first line of a CSV file stand above the header;
// rows are numbered as the file has them.
TEST(ClerkSheet, TheHeaderRowIsFoundByItsNames) {
  const std::string header = "Телефон;Фамилия;Инициалы;Город;Улица;Дом\n";
  const std::string row = "1;Жук;ИП;Варнел;ул. Мира;1\n";
  for (const std::string& above :
       {std::string("\n"), std::string(";;;;;\n"), std::string("Абоненты;;;;;\n\n;;;;;\n")}) {
    SCOPED_TRACE(above);
    ScratchDirectory dir;
    dir.Write("residents.csv", above + header + row + "x;Уж;ИП;Варнел;ул. Мира;2\n");
    dir.Write("organisations.csv", kOrganisationsSheet);
    const Imported imported =
        Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
    ASSERT_EQ(imported.diagnostics.items().size(), 1u) << Messages(imported.diagnostics);
    // Rows count as in the file: with one blank line above (one newline) the header is row 2, the
    // good row 3 and the bad x row 1 + 3 = 4; the last prefix has three newlines, which puts the
    // bad row at 6.
    const std::size_t badRow = std::count(above.begin(), above.end(), '\n') + 3;
    EXPECT_EQ(FormatDiagnostic(imported.diagnostics.items()[0])
                  .rfind("residents.csv:" + std::to_string(badRow) + ":1: error: phone:", 0),
              0u)
        << Messages(imported.diagnostics);
  }

  ScratchDirectory dir;
  dir.Write("residents.csv", "Абоненты\n" + row);
  dir.Write("organisations.csv", kOrganisationsSheet);
  // With no recognisable header, row 1 is taken as the header anyway, reported as an error, and no
  // tables result.
  const Imported imported = Import(dir.path() / "residents.csv", dir.path() / "organisations.csv");
  EXPECT_NE(Messages(imported.diagnostics)
                .find("residents.csv:1: error: no row among the first 2 names the columns the "
                      "import knows, so row 1 was taken as the header"),
            std::string::npos)
      << Messages(imported.diagnostics);
  EXPECT_TRUE(imported.tables.empty());
}

// Files a spreadsheet saves that this tool cannot read are named with advice, never read as text.
TEST(ClerkSheet, FormatsThatCannotBeReadAreNamed) {
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"book.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(64, '\0'),
       "old-style workbook (.xls"},
      {"book.csv", std::string("\xFF\xFE\x22\x04;\0", 6), "UTF-16 text"},
      {"book.txt", std::string("\x22\x04;\0", 4), "holds NUL bytes"},
      {"book.csv", "PK\x03\x04zip", "is a zip archive, not CSV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDirectory dir;
    dir.Write(c.name, c.bytes);
    Diagnostics diagnostics;
    std::string note;
    EXPECT_FALSE(
        ReadSheetFile(dir.path() / c.name, c.name, SheetEncoding::Detect, diagnostics, note));
    // Each refusal must both name the format and give advice that mentions saving the file another
    // way.
    EXPECT_NE(Messages(diagnostics).find(c.message), std::string::npos) << Messages(diagnostics);
    EXPECT_NE(Messages(diagnostics).find("save"), std::string::npos) << Messages(diagnostics);
  }
}

// The terminal shows the first places of each kind; the report file holds every problem.
TEST(ImportCommand, TheReportFileHoldsEveryProblem) {
  ScratchDirectory dir;
  std::string residents = "Телефон;Фамилия;Инициалы;Город;Улица;Дом\n";
  // Five rows carry phones x0 to x4, none a phone number: problems of one kind that the report
  // must list in full.
  for (int i = 0; i < 5; ++i) residents += "x" + std::to_string(i) + ";Жук;ИП;Варнел;ул. Мира;1\n";
  dir.Write("residents.csv", residents);
  dir.Write("organisations.csv", kOrganisationsSheet);
  const auto run = RunDialumDb(dir, "import residents.csv organisations.csv out --report " +
                                        (dir.path() / "problems.csv").string());
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string report = ReadTextFile(dir.path() / "problems.csv");
  std::string expected =
      std::string(kUtf8ByteOrderMark) + "file;row;column;header;severity;message\r\n";
  for (int i = 0; i < 5; ++i) {
    // Rows start at 2 because the header is row 1. The message field is quoted with its inner
    // quotes doubled, and each line ends in CRLF after the byte order mark.
    expected += "residents.csv;" + std::to_string(i + 2) + ";A;Телефон;error;\"phone: \"\"x" +
                std::to_string(i) + "\"\" is not a phone number\"\r\n";
  }
  EXPECT_EQ(report, expected);
}

}  // namespace
}  // namespace vd::dialumdb
