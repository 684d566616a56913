/*
 * Tests the compiler that turns the source CSV tables into the three directory image files
 * (indices, flat and org), both in-process and through the dialum-db command. Each test writes the
 * small-town tables into a scratch folder's src directory, often with one table replaced, then
 * compiles them through the local Compile helper, which gathers diagnostics from reading and from
 * compiling into one list. Successful images are either compared byte for byte with images built
 * by ImageBytes, or loaded back with the directory's own loaders and checked through its display
 * functions. Failing sources must yield no image, and a located error naming the cell.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "DialumDbRun.h"
#include "SourceFixture.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/EntryTexts.h"
#include "files/FileIo.h"
#include "support/ImageBytes.h"
#include "tables/Csv.h"
#include "tables/DirectoryCompiler.h"
#include "tables/DirectoryFileReader.h"
#include "tables/SourceReader.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

using vd::test::ImageBytes;
using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;
using vd::test::SmallTownTables;
using vd::test::W;
using vd::test::WriteTables;

// Copies an expected image into a plain byte vector, so it compares directly with the vectors in
// EncodedDirectory.
std::vector<std::uint8_t> Bytes(const ImageBytes& b) {
  const FileImage image = b.image();
  return {image.data(), image.data() + image.size()};
}

// Reading and compiling share one Diagnostics, so reader errors and compiler warnings arrive in
// one list; an empty optional means at least one error stopped the compile.
std::optional<EncodedDirectory> Compile(const ScratchDirectory& dir, Diagnostics& diagnostics) {
  const SourceTables tables = ReadSourceTables(dir.path() / "src", diagnostics);
  return CompileSourceTables(tables, diagnostics);
}

TEST(Compile, WritesTheFileFormatsByteForByte) {
  ScratchDirectory dir;
  WriteTables(dir, SmallTownTables());
  Diagnostics diagnostics;
  const auto encoded = Compile(dir, diagnostics);
  ASSERT_TRUE(encoded.has_value());
  // The small-town tables are meant to be free of problems, so even a warning fails this test.
  EXPECT_TRUE(diagnostics.items().empty());

  // Each table in the indices image starts with a u16 count, here one street and then one
  // locality.
  EXPECT_EQ(encoded->indices, Bytes(ImageBytes()
                                        .u16(1)               // streets
                                        .text(W("УЛ. МИРА"))  // upper case
                                        .u16(5)
                                        .u16(1)  // id 5 in locality 1
                                        .u16(1)  // localities
                                        .u16(1)
                                        .text(W("ВАРНЕЛ"))));
  EXPECT_EQ(encoded->flat, Bytes(ImageBytes()
                                     .u16(2)
                                     .byte(0)
                                     .byte(1)
                                     .byte(0)
                                     .byte(1)  // numbers 1 and 3
                                     .text(W("ПЕТРОВА\x01"
                                             "А"))
                                     .text(W("ИВАНОВ\x01ИП"))  // "И. П." without stops
                                     .u16(5)
                                     .u16(0)
                                     .u16(0)
                                     .u16(5)
                                     .u16(0x0CC0)
                                     .u16(7)));  // 12А, flat 7
  // The org image is built step by step because a loop writes one zero byte for each number from 0
  // to 11 before the count byte of number 12.
  ImageBytes org;
  org.u16(1);
  for (int number = 0; number < 12; ++number) org.byte(0);
  org.byte(1)  // one line on number 12
      .u16(2)
      .u16(9)  // organisation 2, department 9
      .u16(1)
      .u16(9)
      .text(W("КАССА"))  // departments
      .u16(1)
      .text(W("КАФЕ \"ЗАРЯ\""))  // organisations
      .u16(2)
      .u16(5)
      .u16(0x0301)
      .u16(0);  // ОБЩ. 3, no office
  EXPECT_EQ(encoded->org, Bytes(org));
}

// References to rows nobody wrote are data, not errors: the directory shows them as ???.
TEST(Compile, AcceptsMissingReferencesWithWarnings) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  // Four dangling references, one per kind: locality 7, street 6, organisation 3 and department
  // 10. The expected warnings come in file order, then row order, each placed at the referring
  // cell.
  tables[std::string(kStreetsCsv)] = "id,locality_id,name\n5,7,ул. Мира\n";
  tables[std::string(kResidentsCsv)] =
      "phone,surname,initials,street_id,house,flat\n1,Петрова,А,6,1,\n";
  tables[std::string(kOrganisationLinesCsv)] =
      "phone,organisation_id,department_id\n12,3,9\n13,2,10\n";
  WriteTables(dir, tables);
  Diagnostics diagnostics;
  const auto encoded = Compile(dir, diagnostics);
  ASSERT_TRUE(encoded.has_value());
  std::vector<std::string> warnings;
  for (const Diagnostic& d : diagnostics.items()) warnings.push_back(FormatDiagnostic(d));
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "streets.csv:2:2: warning: locality_id: no row of localities.csv defines "
                "locality 7; it shows as ???",
                "residents.csv:2:4: warning: street_id: no row of streets.csv defines street 6; "
                "it shows as ???",
                "organisation_lines.csv:2:2: warning: organisation_id: no row of "
                "organisations.csv defines organisation 3; it shows as ???",
                "organisation_lines.csv:3:3: warning: department_id: no row of departments.csv "
                "defines department 10; it shows as ???"}));

  const FileImage indices(encoded->indices), flat(encoded->flat), org(encoded->org);
  auto loaded = std::make_unique<DirectoryTables>();
  LoadIndicesFile(*loaded, indices);
  LoadOrgFile(*loaded, org);
  LoadFlatFile(*loaded, flat);
  EXPECT_EQ(FlatAddressText(*loaded, loaded->FlatEntries[0]).view(), W("???, ???, Д. 1"));
  EXPECT_EQ(OrgNameForDisplay(*loaded, loaded->OrgEntries[0]), "???");
  EXPECT_EQ(DepartmentForDisplay(*loaded, loaded->OrgEntries[1]), "???");
}

// What a publisher types that the window could never find as typed is read as it was meant.
TEST(Compile, ReadsLatinHouseLettersAsCyrillicWithAWarning) {
  // Each house spelling comes with the exact warnings expected for it; the all-Cyrillic spelling
  // expects none.
  struct Case {
    const char* house;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"12А", {}},
      {"12A",
       {"residents.csv:2:5: warning: house: \"12A\" has Latin letters; read as the Cyrillic "
        "\"12А\""}},
      {"12 a",
       {"residents.csv:2:5: warning: house: \"12 a\" has Latin letters; read as the "
        "Cyrillic \"12 А\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.house);
    ScratchDirectory dir;
    auto tables = SmallTownTables();
    tables[std::string(kResidentsCsv)] =
        "phone,surname,initials,street_id,house,flat\n1,Петрова,А,5," + std::string(c.house) +
        ",\n";
    WriteTables(dir, tables);
    Diagnostics diagnostics;
    const auto encoded = Compile(dir, diagnostics);
    ASSERT_TRUE(encoded.has_value());
    std::vector<std::string> warnings;
    for (const Diagnostic& d : diagnostics.items()) warnings.push_back(FormatDiagnostic(d));
    EXPECT_EQ(warnings, c.warnings);
    const FileImage indices(encoded->indices), flat(encoded->flat);
    auto loaded = std::make_unique<DirectoryTables>();
    LoadIndicesFile(*loaded, indices);
    LoadFlatFile(*loaded, flat);
    // All three spellings must encode to the same house value, so the window finds the house
    // however the publisher typed its letter.
    EXPECT_EQ(loaded->FlatEntries[0].house, 0x0CC0) << "house 12 with the Cyrillic letter А";
  }
}

// An empty department_id is a line without a department: no warning, every view shows no
// department (a department id that no row defines still shows as "???"), and a dump writes it
// empty again.
TEST(Compile, ALineWithoutADepartmentShowsNoDepartment) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  tables[std::string(kOrganisationLinesCsv)] =
      "phone,organisation_id,department_id\n12,2,9\n13,2,\n14,2,77\n";
  WriteTables(dir, tables);
  Diagnostics diagnostics;
  const auto encoded = Compile(dir, diagnostics);
  ASSERT_TRUE(encoded.has_value());
  ASSERT_EQ(diagnostics.items().size(), 1u) << "the dangling department 77 only";
  const FileImage indices(encoded->indices), org(encoded->org);
  auto loaded = std::make_unique<DirectoryTables>();
  LoadIndicesFile(*loaded, indices);
  LoadOrgFile(*loaded, org);
  const OrgEntry& without = loaded->OrgEntries[1];
  EXPECT_EQ(without.departmentId, kDepartmentCapacity - 1);
  EXPECT_EQ(DepartmentForDisplay(*loaded, without), "");
  EXPECT_EQ(DepartmentForMatching(*loaded, without), "");
  EXPECT_EQ(OrgNameWithDepartment(*loaded, without).view(), W("КАФЕ \"ЗАРЯ\""));
  EXPECT_EQ(OrgNameWithDepartment(*loaded, loaded->OrgEntries[0]).view(),
            W("КАФЕ \"ЗАРЯ\" ( КАССА )"));
  EXPECT_EQ(DepartmentForDisplay(*loaded, loaded->OrgEntries[2]), "???");

  // Decoding the images and formatting them again must reproduce the source table, with the empty
  // cell kept empty and a UTF-8 byte order mark in front.
  const DirectorySource dumped = DecodeDirectory(indices, FileImage(encoded->flat), org);
  EXPECT_EQ(FormatSourceTables(dumped).at(std::string(kOrganisationLinesCsv)),
            std::string(kUtf8ByteOrderMark) +
                "phone,organisation_id,department_id\n12,2,9\n13,2,\n14,2,77\n");
}

TEST(Compile, WarnsWhenARowHidesAnotherWithTheSameId) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  tables[std::string(kStreetsCsv)] = "id,locality_id,name\n5,1,ул. Мира\n5,1,ул. Новая\n";
  WriteTables(dir, tables);
  Diagnostics diagnostics;
  const auto encoded = Compile(dir, diagnostics);
  // Both rows reach the image, and the loader keeps the later one, so the address below shows the
  // second name.
  ASSERT_TRUE(encoded.has_value()) << "both rows are written; the later one wins when loading";
  ASSERT_EQ(diagnostics.items().size(), 1u);
  EXPECT_EQ(FormatDiagnostic(diagnostics.items()[0]),
            "streets.csv:3:1: warning: id: street 5 is defined again; this row hides the one "
            "on line 2");
  const FileImage indices(encoded->indices), flat(encoded->flat), org(encoded->org);
  auto loaded = std::make_unique<DirectoryTables>();
  LoadIndicesFile(*loaded, indices);
  LoadFlatFile(*loaded, flat);
  EXPECT_EQ(FlatAddressText(*loaded, loaded->FlatEntries[0]).view(), W("ВАРНЕЛ, УЛ. НОВАЯ"));
}

// Builds a text of repeated Ж. Each Ж takes two bytes in UTF-8, so 240 letters are 480 bytes of
// UTF-8.
std::string LongText(std::size_t letters) {
  std::string text;
  for (std::size_t i = 0; i < letters; ++i) text += "Ж";
  return text;
}

// One source that must fail to compile: the table file to replace, its contents, and the expected
// location and message of the first error.
struct BrokenSource {
  const char* name;
  std::string file;
  std::string contents;
  const char* location;  // file:line:column of the first error
  const char* message;   // part of its message
};

std::vector<BrokenSource> BrokenSources() {
  const std::string residentsHeader = "phone,surname,initials,street_id,house,flat\n";
  std::string crowded = residentsHeader;
  for (int i = 0; i < 256; ++i) crowded += "77,Жук,АБ,5,1,\n";
  // The case of 256 Ж letters is reported as 256 bytes long, so a surname's length is counted
  // after encoding, not in its 512 UTF-8 bytes. In the last case the street name itself is
  // accepted; the error falls on the resident row that uses street 5, in its street_id column
  // (2:4), where the whole address text is built.
  return {
      {"six-digit phone", std::string(kResidentsCsv), residentsHeader + "123456,Жук,АБ,5,1,\n",
       "residents.csv:2:1", "more than five digits"},
      {"phone that is no number", std::string(kResidentsCsv),
       residentsHeader + "2-34-5x,Жук,АБ,5,1,\n", "residents.csv:2:1", "not a phone number"},
      {"house of no known form", std::string(kResidentsCsv), residentsHeader + "1,Жук,АБ,5,12/1,\n",
       "residents.csv:2:5", "house:"},
      {"character outside the code page", std::string(kResidentsCsv),
       residentsHeader + "1,Жук€漢,АБ,5,1,\n", "residents.csv:2:2", "\"漢\""},
      {"invalid UTF-8", std::string(kResidentsCsv), residentsHeader + "1,Ж\xC3,АБ,5,1,\n",
       "residents.csv:2:2", "not UTF-8"},
      {"overlong dots", std::string(kResidentsCsv),
       residentsHeader + "1,\xC0\xAE\xC0\xAE,АБ,5,1,\n", "residents.csv:2:2", "not UTF-8"},
      {"overlong slash", std::string(kResidentsCsv), residentsHeader + "1,Жук\xC0\xAF,АБ,5,1,\n",
       "residents.csv:2:2", "not UTF-8"},
      {"three-byte overlong dot", std::string(kStreetsCsv),
       "id,locality_id,name\n5,1,ул\xE0\x80\xAE\n", "streets.csv:2:3", "not UTF-8"},
      {"surrogate", std::string(kResidentsCsv), residentsHeader + "1,Жук,\xED\xA0\x80,5,1,\n",
       "residents.csv:2:3", "not UTF-8"},
      {"surname of 256 bytes", std::string(kResidentsCsv),
       residentsHeader + "1," + LongText(256) + ",АБ,5,1,\n", "residents.csv:2:2",
       "256 bytes long"},
      {"separator byte in initials", std::string(kResidentsCsv),
       residentsHeader + "1,Жук,А\x01"
                         "Б,5,1,\n",
       "residents.csv:2:3", "0x01"},
      {"digit in initials", std::string(kResidentsCsv), residentsHeader + "1,Жук,И1,5,1,\n",
       "residents.csv:2:3", "\"1\", which is not a letter"},
      {"hyphen in initials", std::string(kResidentsCsv), residentsHeader + "1,Жук,И-П,5,1,\n",
       "residents.csv:2:3", "\"-\", which is not a letter"},
      {"street id outside its table", std::string(kResidentsCsv),
       residentsHeader + "1,Жук,АБ,4096,1,\n", "residents.csv:2:4", "ids go from 0 to 4095"},
      {"flat beyond 16 bits", std::string(kResidentsCsv), residentsHeader + "1,Жук,АБ,5,1,65536\n",
       "residents.csv:2:6", "too large"},
      {"256 entries on one number", std::string(kResidentsCsv), crowded, "residents.csv:257:1",
       "more than 255 entries have the number 77"},
      {"line break inside a name, then a bad phone", std::string(kResidentsCsv),
       residentsHeader + "1,\"Жук\nЖук\",АБ,5,1,\n\n1x,Жук,АБ,5,1,\n", "residents.csv:2:2",
       "control character"},
      {"columns in another order", std::string(kResidentsCsv),
       "surname,house,phone,initials,flat,street_id\nЖук,1,x,АБ,,5\n", "residents.csv:2:3",
       "phone:"},
      {"missing column", std::string(kResidentsCsv),
       "phone,surname,initials,street_id,house\n1,Жук,АБ,5,1\n", "residents.csv:1",
       "no column \"flat\""},
      {"unclosed quote", std::string(kResidentsCsv), residentsHeader + "1,\"Жук,АБ,5,1,\n",
       "residents.csv:2:2", "not closed"},
      {"empty file", std::string(kDepartmentsCsv), "", "departments.csv", "header row"},
      {"street id 4096", std::string(kStreetsCsv), "id,locality_id,name\n4096,1,ул. Мира\n",
       "streets.csv:2:1", "ids go from 0 to 4095"},
      {"locality id 1024 in a street", std::string(kStreetsCsv),
       "id,locality_id,name\n5,1024,ул. Мира\n", "streets.csv:2:2", "0 to 1023"},
      {"locality id 1024", std::string(kLocalitiesCsv), "id,name\n1024,Варнел\n",
       "localities.csv:2:1", "0 to 1023"},
      {"organisation id 2048 in a line", std::string(kOrganisationLinesCsv),
       "phone,organisation_id,department_id\n12,2048,9\n", "organisation_lines.csv:2:2",
       "0 to 2047"},
      {"department id 8192 in a line", std::string(kOrganisationLinesCsv),
       "phone,organisation_id,department_id\n12,2,8192\n", "organisation_lines.csv:2:3",
       "0 to 8191"},
      {"office that is no number", std::string(kOrganisationsCsv),
       "id,name,street_id,house,office\n2,Кафе,5,1,каб. 3\n", "organisations.csv:2:5",
       "not a number"},
      {"escape sequence in a name", std::string(kResidentsCsv),
       residentsHeader + "1,Жук\x1B]0;owned\x07,АБ,5,1,\n", "residents.csv:2:2", "\\033]0;owned"},
      {"terminal's one-byte CSI in initials", std::string(kResidentsCsv),
       residentsHeader + "1,Жук,А\xC2\x9B"
                         "2J,5,1,\n",
       "residents.csv:2:3", "\\302\\233"},
      {"address longer than 255 bytes", std::string(kStreetsCsv),
       "id,locality_id,name\n5,1," + LongText(240) + "\n", "residents.csv:2:4", "address text"},
  };
}

// Every broken source must give no image and at least one error, and the first error, in list
// order, must start at the expected location.
TEST(Compile, ReportsEachProblemAtItsCellAndWritesNothing) {
  for (const BrokenSource& broken : BrokenSources()) {
    SCOPED_TRACE(broken.name);
    ScratchDirectory dir;
    auto tables = SmallTownTables();
    tables[broken.file] = broken.contents;
    WriteTables(dir, tables);
    Diagnostics diagnostics;
    EXPECT_FALSE(Compile(dir, diagnostics).has_value());
    ASSERT_TRUE(diagnostics.hasErrors());
    // The ASSERT on hasErrors above ensures the loop finds an error, so first is set before it is
    // used.
    const Diagnostic* first = nullptr;
    for (const Diagnostic& d : diagnostics.items()) {
      if (d.severity == Diagnostic::Severity::Error) {
        first = &d;
        break;
      }
    }
    const std::string text = FormatDiagnostic(*first);
    // An rfind from position 0 that returns 0 is a prefix test: the message must begin with
    // "location: error: ".
    EXPECT_EQ(text.rfind(std::string(broken.location) + ": error: ", 0), 0u) << text;
    EXPECT_NE(text.find(broken.message), std::string::npos) << text;
    // The message must not carry the raw escape and bell bytes, nor the two-byte UTF-8 form of the
    // C1 CSI, that the source cells contain; the cases above expect octal escapes such as \033 in
    // their place.
    EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text;
  }
}

// Every row with a problem is reported, not only the first.
TEST(Compile, ReportsEveryBadRow) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  tables[std::string(kResidentsCsv)] =
      "phone,surname,initials,street_id,house,flat\n"
      "1,Жук,АБ,5,0,\n"
      "2,Жук,АБ,5,1,\n"
      "x,Жук,АБ,99999,1,\n";
  WriteTables(dir, tables);
  Diagnostics diagnostics;
  EXPECT_FALSE(Compile(dir, diagnostics).has_value());
  std::vector<std::string> locations;
  for (const Diagnostic& d : diagnostics.items()) {
    locations.push_back(d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column));
  }
  EXPECT_EQ(locations, (std::vector<std::string>{"residents.csv:2:5", "residents.csv:4:1",
                                                 "residents.csv:4:4"}));
}

// The command runs through the shell; an error in the source must give exit status 1, leave the
// out folder uncreated and say that nothing was written.
TEST(CompileCommand, FailsWithStatusOneAndLeavesTheOutputAlone) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  tables[std::string(kResidentsCsv)] =
      "phone,surname,initials,street_id,house,flat\n1,Жук,АБ,5,12/1,\n";
  WriteTables(dir, tables);
  const auto out = dir.path() / "out";
  const auto run =
      RunDialumDb(dir, "compile " + (dir.path() / "src").string() + " " + out.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  const std::string& errors = run.err;
  EXPECT_NE(errors.find("residents.csv:2:5: error: house:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("nothing was written"), std::string::npos) << errors;
}

// Usage errors exit with 3: a source folder that does not exist, and a generate request for 32769
// residents, which must be named in the message. --help exits with 0.
TEST(CompileCommand, UsageErrorsEndWithStatusThree) {
  ScratchDirectory dir;
  EXPECT_EQ(
      RunDialumDb(dir, "compile " + (dir.path() / "absent").string() + " " + dir.path().string())
          .status,
      3);
  const auto tooMany =
      RunDialumDb(dir, "generate --residents 32769 " + (dir.path() / "town").string());
  EXPECT_EQ(tooMany.status, 3);
  EXPECT_NE(tooMany.err.find("32769"), std::string::npos) << tooMany.err;
  EXPECT_EQ(RunDialumDb(dir, "--help").status, 0);
}

// The command's three output files must equal, byte for byte, an in-process compile of the same
// source, and the out folder must hold exactly those three files.
TEST(CompileCommand, WritesTheThreeFiles) {
  ScratchDirectory dir;
  WriteTables(dir, SmallTownTables());
  const auto out = dir.path() / "out";
  const auto run =
      RunDialumDb(dir, "compile " + (dir.path() / "src").string() + " " + out.string());
  ASSERT_EQ(run.status, 0) << run.err;
  Diagnostics diagnostics;
  const auto encoded = Compile(dir, diagnostics);
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(ReadWholeFile(out / "indices.vdb"), encoded->indices);
  EXPECT_EQ(ReadWholeFile(out / "flat.vdb"), encoded->flat);
  EXPECT_EQ(ReadWholeFile(out / "org.vdb"), encoded->org);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            3)
      << "no temporary files are left behind";
}

}  // namespace
}  // namespace vd::dialumdb
