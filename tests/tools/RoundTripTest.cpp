/*
 * Checks that the directory files survive a round trip byte for byte. Source rows are written as
 * CSV tables, read back and compiled, and compiled images are decoded into source and compiled
 * again; both outputs must match. The tests cover a generated town, hand-built odd but valid
 * files, formula-like texts, the dump and compile commands run end to end, and the refusal of
 * broken files.
 */
#include <gtest/gtest.h>

#include "DialumDbRun.h"
#include "SourceFixture.h"
#include "directory/DirectoryFileError.h"
#include "files/FileIo.h"
#include "generate/TownGenerator.h"
#include "support/Files.h"
#include "support/ImageBytes.h"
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

// Copies the image's bytes into a vector so they can be compared with the compiled fields.
std::vector<std::uint8_t> Bytes(const FileImage& image) {
  return {image.data(), image.data() + image.size()};
}

// Source rows through the CSV files and the compiler.
EncodedDirectory CompileThroughCsv(const DirectorySource& source, const ScratchDirectory& dir,
                                   const std::string& name) {
  // Writes the tables to dir/name and reads them back, so the writer, the reader and the compiler
  // are all exercised together.
  WriteSourceTables(source, dir.path() / name);
  Diagnostics diagnostics;
  const SourceTables tables = ReadSourceTables(dir.path() / name, diagnostics);
  auto encoded = CompileSourceTables(tables, diagnostics);
  // Any error fails the test; warnings are allowed, since the odd files produce some.
  for (const Diagnostic& d : diagnostics.items()) {
    EXPECT_NE(d.severity, Diagnostic::Severity::Error) << FormatDiagnostic(d);
  }
  EXPECT_TRUE(encoded.has_value());
  // An empty result lets the caller's comparisons fail plainly instead of reading an empty
  // optional.
  return encoded ? std::move(*encoded) : EncodedDirectory{};
}

TEST(RoundTrip, DumpThenCompileGivesTheSameFiles) {
  ScratchDirectory dir;
  TownOptions options;
  // A fixed seed makes the town the same on every run, so a failure can be reproduced.
  options.seed = 5;
  options.residents = 3000;
  options.organisationLines = 400;
  const DirectorySource town = GenerateTown(options);
  const EncodedDirectory first = CompileThroughCsv(town, dir, "first");

  // Wraps the compiled bytes as images, the form DecodeDirectory reads.
  const FileImage indices(first.indices), flat(first.flat), org(first.org);
  const DirectorySource dumped = DecodeDirectory(indices, flat, org);
  const EncodedDirectory second = CompileThroughCsv(dumped, dir, "second");
  // Byte equality with the first compile shows that the dump kept everything compile uses.
  EXPECT_EQ(second.indices, first.indices);
  EXPECT_EQ(second.flat, first.flat);
  EXPECT_EQ(second.org, first.org);
  // The generator writes rows in the order the files keep them, so the tables match too.
  EXPECT_EQ(FormatSourceTables(dumped), FormatSourceTables(town));
}

// A valid file that compile would not have written in this shape: hidden duplicate records,
// house words that only the raw form can write, both "no flat" values, empty texts.
struct OddFiles {
  // The bytes here are exact, because the test compares the recompiled files with them byte for
  // byte; an edit must still decode and compile without errors.
  FileImage indices = ImageBytes()
                          .u16(3)
                          .text(W("УЛ. СТАРАЯ"))
                          .text(W("УЛ. НОВАЯ"))
                          .text("")
                          .u16(7)
                          .u16(1)
                          .u16(7)
                          .u16(1)  // hides the record before
                          .u16(0)
                          .u16(1023)  // street 0 in the locality for missing streets
                          .u16(3)
                          .u16(1)
                          .u16(1023)
                          .u16(1)
                          .text(W("ВАРНЕЛ"))
                          .text(W("НЕИЗВЕСТНО"))
                          .text(W("ЛУГИ"))  // hides ВАРНЕЛ
                          .image();
  FileImage flat = ImageBytes()
                       .u16(4)
                       .byte(0)
                       .byte(3)
                       .byte(0)
                       .byte(0)
                       .byte(1)  // 1, 1, 1, 4
                       .text(W("ЖУК\x01"))
                       .text(W("ЖУК\x01"
                               "А"))
                       .text(W("\x01ИП"))
                       .text(W("ЁЛКИНА\x01ИВП"))
                       .u16(7)
                       .u16(0x0C35)
                       .u16(0xFFFF)  // house 12 with the "letter" 5
                       .u16(7)
                       .u16(0x0C61)
                       .u16(0)  // lower-case letter a
                       .u16(4095)
                       .u16(0)
                       .u16(9)  // flat without a house
                       .u16(0)
                       .u16(0x0003)
                       .u16(65534)
                       .image();
  FileImage org = ImageBytes()
                      .u16(3)
                      .byte(0)
                      .byte(2)
                      .byte(1)  // lines on 1, 1, 2
                      .u16(1)
                      .u16(4)
                      .u16(1)
                      .u16(8191)
                      .u16(2047)
                      .u16(0)
                      .u16(3)
                      .u16(4)
                      .u16(4)
                      .u16(8191)  // the lines without a department
                      .text(W("КАССА"))
                      .text("")
                      .text("")
                      .u16(2)
                      .text(W("ПОЧТА"))
                      .text(W("ПОЧТА, ОТДЕЛЕНИЕ \"1\""))
                      .u16(1)
                      .u16(1)  // the second hides the first
                      .u16(7)
                      .u16(0x0101)
                      .u16(0)
                      .u16(0)
                      .u16(0)
                      .u16(0xFFFF)
                      .image();
};

TEST(RoundTrip, OddButValidFilesSurviveDumpAndCompile) {
  ScratchDirectory dir;
  const OddFiles files;
  // The raw hand-built files are decoded, not compiled ones, so anything the decoder or compiler
  // normalises shows up as a byte difference.
  const DirectorySource dumped = DecodeDirectory(files.indices, files.flat, files.org);
  const EncodedDirectory again = CompileThroughCsv(dumped, dir, "odd");
  // Compile must reproduce each odd shape exactly, including the hidden records and the raw house
  // words.
  EXPECT_EQ(again.indices, Bytes(files.indices));
  EXPECT_EQ(again.flat, Bytes(files.flat));
  EXPECT_EQ(again.org, Bytes(files.org));
}

// Texts that a spreadsheet would run as formulas come out of dump marked as text, and compile
// takes them back unchanged.
TEST(RoundTrip, FormulaLikeTextsAreDumpedAsTextAndCompileBack) {
  ScratchDirectory dir;
  auto tables = SmallTownTables();
  // Each surname starts with a character a spreadsheet would read as the start of a formula.
  tables[std::string(kResidentsCsv)] =
      "phone,surname,initials,street_id,house,flat\n"
      "3,\"=CMD|' /C CALC'!A0\",И,5,1,\n"
      "4,+ЖУК,П,5,1,\n"
      "5,'@АДАМ,П,5,1,\n";
  // Department 9 is the one the organisation line refers to, so only its name changes.
  tables[std::string(kDepartmentsCsv)] = "id,name\n9,-КАССА-\n";
  WriteTables(dir, tables);
  Diagnostics diagnostics;
  const SourceTables source = ReadSourceTables(dir.path() / "src", diagnostics);
  const auto first = CompileSourceTables(source, diagnostics);
  // ASSERT stops the test here, because the lines below dereference first.
  ASSERT_TRUE(first.has_value());
  const FileImage indices(first->indices), flat(first->flat), org(first->org);
  const DirectorySource dumped = DecodeDirectory(indices, flat, org);
  const auto written = FormatSourceTables(dumped);
  const std::string& residents = written.at(std::string(kResidentsCsv));
  // The dump puts an apostrophe before each such text.
  for (const char* marked : {"'=CMD|' /C CALC'!A0", "'+ЖУК", "'@АДАМ"}) {
    EXPECT_NE(residents.find(marked), std::string::npos) << marked << "\n" << residents;
  }
  EXPECT_NE(written.at(std::string(kDepartmentsCsv)).find("'-КАССА-"), std::string::npos);
  // Compiling the marked tables must give the first compile's bytes, so the mark does not reach
  // the compiled files.
  const EncodedDirectory again = CompileThroughCsv(dumped, dir, "again");
  EXPECT_EQ(again.indices, first->indices);
  EXPECT_EQ(again.flat, first->flat);
  EXPECT_EQ(again.org, first->org);
}

TEST(DumpCommand, WritesTablesThatCompileBackAndRefusesBrokenFiles) {
  ScratchDirectory dir;
  const OddFiles files;
  const auto vdb = dir.path() / "vdb";
  // The dump command reads all three .vdb files from this one folder.
  std::filesystem::create_directories(vdb);
  WriteWholeFile(vdb / "indices.vdb", Bytes(files.indices));
  WriteWholeFile(vdb / "flat.vdb", Bytes(files.flat));
  WriteWholeFile(vdb / "org.vdb", Bytes(files.org));
  const auto dumped =
      RunDialumDb(dir, "dump " + vdb.string() + " " + (dir.path() / "csv").string());
  // ASSERT stops here, because compiling a folder the dump did not write would only add unrelated
  // failures.
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  const auto compiled = RunDialumDb(
      dir, "compile " + (dir.path() / "csv").string() + " " + (dir.path() / "again").string());
  // Status 2 means warnings only.
  ASSERT_EQ(compiled.status, 2) << "the odd files' references to nothing are warnings\n"
                                << compiled.err;
  for (const char* name : {"indices.vdb", "flat.vdb", "org.vdb"}) {
    // The recompiled files must equal the hand-built ones byte for byte.
    EXPECT_EQ(ReadWholeFile(dir.path() / "again" / name), ReadWholeFile(vdb / name)) << name;
  }

  // A run table that counts one entry too many.
  WriteWholeFile(vdb / "flat.vdb", Bytes(ImageBytes().u16(1).byte(2).image()));
  const auto refused =
      RunDialumDb(dir, "dump " + vdb.string() + " " + (dir.path() / "csv2").string());
  // The message names the file and the count it read.
  EXPECT_EQ(refused.status, 1);
  const std::string& message = refused.err;
  EXPECT_NE(message.find("flat.vdb: run table counts 2 entries"), std::string::npos) << message;
  // A refused dump must not even create its output folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "csv2"));
}

TEST(DecodeDirectory, RefusesWhatTheLoadersRefuse) {
  const OddFiles files;
  // DecodeDirectory must throw the same DirectoryFileError the loaders throw, not return partial
  // source.
  const FileImage cut = ImageBytes().u16(1).byte(1).text("A\x01").u16(0).image();
  EXPECT_THROW(DecodeDirectory(files.indices, cut, files.org), DirectoryFileError);
}

}  // namespace
}  // namespace vd::dialumdb
