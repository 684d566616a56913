/*
 * Feeds hand-built byte images to the three directory loaders and checks what lands in
 * DirectoryTables: entries numbered by a run table, later records replacing earlier ones with the
 * same id, references to missing records kept as given, and look-ups that come back empty for ids
 * nobody stored. A table of broken images checks that each refusal is a DirectoryFileError naming
 * its file and the problem, and that a refused load leaves its part of the tables empty. A small
 * valid set is then cut at every length and damaged at every byte. Every shorter image must be
 * refused, and no accepted image may yield a text that points outside it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "support/ImageBytes.h"

namespace vd {
namespace {

using test::ImageBytes;
using test::W;

// Each test takes a default-built DirectoryTables of its own, and the tests assume its counts
// start at zero and its slots start empty.
std::unique_ptr<DirectoryTables> NewTables() {
  return std::make_unique<DirectoryTables>();
}

// The first image holds one entry with run-table byte 1 on number 0. The second is nothing but a
// zero count, so a loader that read even one run-table byte would run past its end and be refused,
// like the truncated images below.
TEST(LoadFlatFile, CountZeroGivesAnEmptyTableAndReadsNoRunTable) {
  auto tables = NewTables();
  // One entry first, so that the empty file visibly replaces it.
  const FileImage one = ImageBytes()
                            .u16(1)
                            .byte(1)
                            .text(
                                "A\x01"
                                "B")
                            .u16(0)
                            .u16(0)
                            .u16(0)
                            .image();
  LoadFlatFile(*tables, one);
  ASSERT_EQ(tables->flatCount, 1);

  const FileImage empty = ImageBytes().u16(0).image();
  // Loading the second image replaces the first rather than adding to it, so the count must fall
  // from 1 to 0.
  LoadFlatFile(*tables, empty);
  EXPECT_EQ(tables->flatCount, 0);
}

// Run-table byte k says how many entries carry number k. The table stops as soon as the running
// total reaches the count (0, 2, 3 here), so the names begin at offset 5: two count bytes plus
// three run bytes.
TEST(LoadFlatFile, RunTableNumbersEntriesAndNamesFollowIt) {
  auto tables = NewTables();
  const FileImage image = ImageBytes()
                              .u16(3)
                              .byte(0x00)               // nobody has number 0
                              .byte(0x02)               // two entries on number 1
                              .byte(0x01)               // one on number 2; the table ends here
                              .text(W("ИВАНОВ\x01ИП"))  // offset 5
                              .text(W("ИВАНОВА\x01ИП"))
                              .text(W("ПЕТРОВ\x01"))
                              .u16(7)
                              .u16(0x0C00)
                              .u16(5)
                              .u16(4095)
                              .u16(0x0CC0)
                              .u16(0xFFFF)
                              .u16(0)
                              .u16(0)
                              .u16(0)
                              .image();
  LoadFlatFile(*tables, image);

  ASSERT_EQ(tables->flatCount, 3);
  const auto& e = tables->FlatEntries;
  // Numbers come from the run table, not from the entries: entries 0 and 1 fall on number 1, and
  // entry 2 falls on number 2.
  EXPECT_EQ(e[0].phone, 1u);
  EXPECT_EQ(e[1].phone, 1u);
  EXPECT_EQ(e[2].phone, 2u);
  EXPECT_EQ(e[0].nameText.data(), reinterpret_cast<const char*>(image.data() + 5))
      << "texts are views into the image at the offsets the run table leaves";
  EXPECT_EQ(e[0].nameText, W("ИВАНОВ\x01ИП"));
  EXPECT_EQ(e[1].nameText, W("ИВАНОВА\x01ИП"));
  EXPECT_EQ(e[2].nameText, W("ПЕТРОВ\x01"));
  // Each entry's three values follow all the names, in entry order. 4095 and 0xFFFF come back as
  // given; 4095 is the highest street id that the broken cases below do not refuse.
  EXPECT_EQ(e[0].streetId, 7);
  EXPECT_EQ(e[0].house, 0x0C00);
  EXPECT_EQ(e[0].flatNumber, 5);
  EXPECT_EQ(e[1].streetId, 4095);
  EXPECT_EQ(e[1].house, 0x0CC0);
  EXPECT_EQ(e[1].flatNumber, 0xFFFF);
  EXPECT_EQ(e[2].streetId, 0);
}

// Streets are stored as all names first, then one id/locality pair per name. Localities are stored
// as a count, then all ids, then all names.
TEST(LoadIndicesFile, LaterStreetWinsAndLocalitiesMayBeMissing) {
  auto tables = NewTables();
  const FileImage image = ImageBytes()
                              .u16(3)  // streets
                              .text(W("ЛЕСНАЯ"))
                              .text(W("САДОВАЯ"))
                              .text(W("ПОЛЕВАЯ"))
                              .u16(10)
                              .u16(1)  // record 0: id 10 in locality 1
                              .u16(10)
                              .u16(2)  // record 1: id 10 again, replaces record 0
                              .u16(11)
                              .u16(999)  // record 2: locality 999 is not in the list
                              .u16(3)    // localities: ids first, then names
                              .u16(1)
                              .u16(2)
                              .u16(2)
                              .text(W("ВАРНЕЛ"))
                              .text(W("ЗАРЕЧЬЕ"))
                              .text(W("ЛУГИ"))  // id 2 again: the later name wins
                              .image();
  LoadIndicesFile(*tables, image);

  // Record 1 reuses id 10, so street 10 carries record 1's name and locality 2, and record 0
  // leaves no trace.
  const Street* ten = tables->FindStreet(10);
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->name, W("САДОВАЯ"));
  EXPECT_EQ(ten->localityId, 2u);
  // Locality 999 is under the 1024 limit but is listed nowhere; the street keeps it rather than
  // being dropped.
  ASSERT_NE(tables->FindStreet(11), nullptr);
  EXPECT_EQ(tables->FindStreet(11)->localityId, 999u);
  // No record has id 12 or id 0, so neither slot is filled.
  EXPECT_EQ(tables->FindStreet(12), nullptr);
  EXPECT_EQ(tables->FindStreet(0), nullptr);

  EXPECT_EQ(tables->FindLocality(1), W("ВАРНЕЛ"));
  // Locality id 2 appears twice, and its slot holds the later name.
  EXPECT_EQ(tables->FindLocality(2), W("ЛУГИ"));
  // Locality 999 stays empty even though street 11 points at it.
  EXPECT_FALSE(tables->FindLocality(999).has_value());
  EXPECT_FALSE(tables->FindLocality(0).has_value());
}

// The second image lists no streets and no localities. Street 5 and locality 5 can therefore only
// vanish if a load clears every slot before filling any, not just the slots it names.
TEST(LoadIndicesFile, ReloadClearsEverySlot) {
  auto tables = NewTables();
  const FileImage first =
      ImageBytes().u16(1).text("A").u16(5).u16(5).u16(1).u16(5).text("L").image();
  LoadIndicesFile(*tables, first);
  ASSERT_NE(tables->FindStreet(5), nullptr);
  const FileImage second = ImageBytes().u16(0).u16(0).image();
  LoadIndicesFile(*tables, second);
  EXPECT_EQ(tables->FindStreet(5), nullptr);
  EXPECT_FALSE(tables->FindLocality(5).has_value());
}

// Run bytes 0, 0, 3, 0, 1 give numbers 2, 2, 2, 4: three entries on number 2 and one on number 4,
// four in all. Each line then has an organisation/department pair. Organisations are stored as all
// names, then all ids, then one street/house/flat triple per record.
TEST(LoadOrgFile, LinesKeepMissingReferencesAndTrailingBytesAreIgnored) {
  auto tables = NewTables();
  const FileImage image = ImageBytes()
                              .u16(4)  // lines
                              .byte(0)
                              .byte(0)
                              .byte(3)
                              .byte(0)
                              .byte(1)  // 2, 2, 2, 4
                              .u16(0)
                              .u16(7)  // line 0: organisation 0, department 7
                              .u16(0)
                              .u16(8)  // line 1: department 8 has no name
                              .u16(1)
                              .u16(7)  // line 2: organisation 1 has no record
                              .u16(2047)
                              .u16(8191)
                              .u16(2)  // departments: ids, then names
                              .u16(7)
                              .u16(8191)
                              .text(W("БУХГАЛТЕРИЯ"))
                              .text(W("ПРИЁМНАЯ"))
                              .u16(3)  // organisations: names, ids, addresses
                              .text(W("АПТЕКА"))
                              .text(W("ПОЧТА"))
                              .text(W("ШКОЛА"))
                              .u16(0)
                              .u16(2047)
                              .u16(0)  // record 2 takes id 0 from record 0
                              .u16(4)
                              .u16(0x0300)
                              .u16(0)
                              .u16(5)
                              .u16(0x0101)
                              .u16(12)
                              .u16(6)
                              .u16(0)
                              .u16(0)
                              .raw("trailing bytes are not read")
                              .image();
  LoadOrgFile(*tables, image);

  // Lines are kept even when they point at a department (8) or an organisation (1) that has no
  // record.
  ASSERT_EQ(tables->orgEntryCount, 4);
  const auto& lines = tables->OrgEntries;
  EXPECT_EQ(lines[0].phone, 2u);
  EXPECT_EQ(lines[2].phone, 2u);
  EXPECT_EQ(lines[3].phone, 4u);
  EXPECT_EQ(lines[1].departmentId, 8);
  EXPECT_EQ(lines[2].orgId, 1);
  // 2047 and 8191 are the highest organisation and department ids that the broken cases below
  // accept.
  EXPECT_EQ(lines[3].orgId, 2047);
  EXPECT_EQ(lines[3].departmentId, 8191);

  EXPECT_EQ(tables->FindDepartment(7), W("БУХГАЛТЕРИЯ"));
  EXPECT_EQ(tables->FindDepartment(8191), W("ПРИЁМНАЯ"));
  EXPECT_FALSE(tables->FindDepartment(8).has_value());

  // Record 2 reuses id 0, so organisation 0 has record 2's name and street 6, and record 0's name
  // is gone.
  const Organisation* zero = tables->FindOrganisation(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->name, W("ШКОЛА"));
  EXPECT_EQ(zero->streetId, 6);
  // Record 1 has id 2047, and its triple gives street 5, house 0x0101 and flat 12.
  const Organisation* last = tables->FindOrganisation(2047);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->name, W("ПОЧТА"));
  EXPECT_EQ(last->streetId, 5);
  EXPECT_EQ(last->house, 0x0101);
  EXPECT_EQ(last->flatNumber, 12);
  EXPECT_EQ(tables->FindOrganisation(1), nullptr);
}

// Look-ups stay safe for ids no file can hold.
TEST(DirectoryTables, IdsBeyondTheTablesAreEmptySlots) {
  // Each id is the first one past its table (street 4096, locality 1024, department 8192), or
  // 65535 for organisations; none of these look-ups may index past a table.
  auto tables = NewTables();
  EXPECT_EQ(tables->FindStreet(4096), nullptr);
  EXPECT_EQ(tables->FindOrganisation(65535), nullptr);
  EXPECT_FALSE(tables->FindLocality(1024).has_value());
  EXPECT_FALSE(tables->FindDepartment(8192).has_value());
}

// Chooses the loader a broken image goes to, and so the file name its error must carry.
enum class FileKind { Indices, Flat, Org };

struct BrokenFile {
  // Shown by SCOPED_TRACE when a case fails.
  const char* name;
  FileKind kind;
  ImageBytes bytes;
  const char* problem;  // part of the error's text
};

// Filler for names of a chosen length: 200 bytes, a separator and 55 more make a 256-byte name,
// which the loader refuses as 256 bytes long.
std::string Long(std::size_t n) {
  return std::string(n, 'X');
}

std::vector<BrokenFile> BrokenFiles() {
  ImageBytes tooManyFlat;
  tooManyFlat.u16(32769);
  ImageBytes longName;
  longName.u16(1).byte(1).text(Long(200) + "\x01" + Long(55)).u16(0).u16(0).u16(0);
  // orgTail is a complete line section: one line, run byte 1 on number 0, and pair 0/0. The other
  // org cases append their department and organisation sections to a copy of it.
  ImageBytes orgTail;
  orgTail.u16(1).byte(1).u16(0).u16(0);
  ImageBytes orgDepartmentOutside = orgTail;
  orgDepartmentOutside.u16(1).u16(8192).text("D").u16(0);
  ImageBytes orgRecordOutside = orgTail;
  orgRecordOutside.u16(0).u16(1).text("O").u16(2048).u16(0).u16(0).u16(0);
  ImageBytes orgTooMany = orgTail;
  // With no names following, the expected "2049 organisations" text shows the count is checked
  // against capacity before any name is read.
  orgTooMany.u16(0).u16(2049);
  ImageBytes orgShortTriple = orgTail;
  orgShortTriple.u16(0).u16(1).text("O").u16(0).u16(0).u16(0);
  ImageBytes orgStreetOutside = orgTail;
  orgStreetOutside.u16(0).u16(1).text("O").u16(0).u16(4096).u16(0).u16(0);
  ImageBytes orgDepartmentNames = orgTail;
  orgDepartmentNames.u16(2).u16(1).u16(2).text("D");

  // In the case where the run table counts too many, the count is 2 but bytes 1 and 2 take the
  // total to 3 on number 1. When the locality ids run past the end, 5 ids need 10 bytes where only
  // 2 remain.
  return {
      {"empty flat file", FileKind::Flat, ImageBytes(), "entry count"},
      {"one byte of a count", FileKind::Indices, ImageBytes().byte(1), "street count"},
      {"flat count over capacity", FileKind::Flat, tooManyFlat, "32769 residential entries"},
      {"run table ends with the file", FileKind::Flat, ImageBytes().u16(3).byte(0).byte(2),
       "run table byte for number 2"},
      {"run table counts too many", FileKind::Flat,
       ImageBytes().u16(2).byte(1).byte(2).text("A\x01").text("B\x01"), "3 entries by number 1"},
      {"name without its NUL", FileKind::Flat,
       ImageBytes().u16(1).byte(1).raw("A\x01"
                                       "B"),
       "name text of entry 0 has no terminating NUL"},
      {"name without separator", FileKind::Flat,
       ImageBytes().u16(1).byte(1).text("AB").u16(0).u16(0).u16(0), "no separator"},
      {"name of 256 bytes", FileKind::Flat, longName, "256 bytes long"},
      {"entry triple cut short", FileKind::Flat,
       ImageBytes().u16(1).byte(1).text("A\x01").u16(0).u16(0), "flat number of entry 0"},
      {"entry street id outside", FileKind::Flat,
       ImageBytes().u16(1).byte(1).text("A\x01").u16(4096).u16(0).u16(0),
       "street id of entry 0 is 4096"},
      {"too many streets", FileKind::Indices, ImageBytes().u16(4097), "4097 streets"},
      {"street id outside", FileKind::Indices,
       ImageBytes().u16(1).text("S").u16(4096).u16(0).u16(0), "id of street record 0 is 4096"},
      {"street locality outside", FileKind::Indices,
       ImageBytes().u16(1).text("S").u16(0).u16(1024).u16(0),
       "locality id of street record 0 is 1024"},
      {"street pairs missing", FileKind::Indices, ImageBytes().u16(1).text("S").u16(0),
       "locality id of street record 0 lies beyond"},
      {"locality ids run past the end", FileKind::Indices, ImageBytes().u16(0).u16(5).u16(1),
       "locality ids (10 bytes)"},
      {"locality id outside", FileKind::Indices, ImageBytes().u16(0).u16(1).u16(1024).text("L"),
       "locality id 0 is 1024"},
      {"locality name missing", FileKind::Indices,
       ImageBytes().u16(0).u16(2).u16(1).u16(2).text("L"), "locality name 1"},
      {"too many lines", FileKind::Org, ImageBytes().u16(8193), "8193 organisation lines"},
      {"line organisation outside", FileKind::Org, ImageBytes().u16(1).byte(1).u16(2048).u16(0),
       "organisation id of line 0 is 2048"},
      {"line department outside", FileKind::Org, ImageBytes().u16(1).byte(1).u16(0).u16(8192),
       "department id of line 0 is 8192"},
      {"department count missing", FileKind::Org, orgTail, "department count"},
      {"department id outside", FileKind::Org, orgDepartmentOutside, "department id 0 is 8192"},
      {"department name missing", FileKind::Org, orgDepartmentNames, "department name 1"},
      {"organisation count missing", FileKind::Org, ImageBytes(orgTail).u16(0),
       "organisation count"},
      {"too many organisations", FileKind::Org, orgTooMany, "2049 organisations"},
      {"organisation id outside", FileKind::Org, orgRecordOutside,
       "id of organisation record 0 is 2048"},
      {"organisation triple cut short", FileKind::Org, orgShortTriple,
       "flat number of organisation record 0"},
      {"organisation street outside", FileKind::Org, orgStreetOutside,
       "street id of organisation record 0 is 4096"},
  };
}

// Each broken image gets fresh tables and the loader its kind selects. The error must name that
// loader's file, contain the case's problem text, and begin its message with the file name and a
// colon.
TEST(DirectoryFileLoaders, RefuseBrokenFilesNamingFileAndProblem) {
  for (const BrokenFile& broken : BrokenFiles()) {
    SCOPED_TRACE(broken.name);
    auto tables = NewTables();
    const FileImage image = broken.bytes.image();
    std::function<void()> load;
    std::string fileName;
    switch (broken.kind) {
      case FileKind::Indices:
        load = [&] { LoadIndicesFile(*tables, image); };
        fileName = "indices.vdb";
        break;
      case FileKind::Flat:
        load = [&] { LoadFlatFile(*tables, image); };
        fileName = "flat.vdb";
        break;
      case FileKind::Org:
        load = [&] { LoadOrgFile(*tables, image); };
        fileName = "org.vdb";
        break;
    }
    // A load that returns is a failure in itself. Only DirectoryFileError is caught, so any other
    // exception fails the test through gtest.
    try {
      load();
      ADD_FAILURE() << "the file was accepted";
    } catch (const DirectoryFileError& error) {
      EXPECT_EQ(error.fileName(), fileName);
      EXPECT_NE(error.problem().find(broken.problem), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind(fileName + ": ", 0), 0u) << error.what();
    }
    // The tables were empty before the load, so these counts show that no refused load left
    // entries counted.
    EXPECT_EQ(tables->flatCount, 0);
    EXPECT_EQ(tables->orgEntryCount, 0);
  }
}

// A refused file leaves its part of the tables empty rather than half filled.
TEST(DirectoryFileLoaders, RefusedFileLeavesNoHalfFilledTables) {
  // The first street record is complete before the second one's out-of-range value is refused.
  // Street 1 from that first record must not remain in its slot.
  auto tables = NewTables();
  const FileImage streets = ImageBytes()
                                .u16(2)
                                .text("A")
                                .text("B")
                                .u16(1)
                                .u16(0)
                                .u16(2)
                                .u16(5000)  // second street's id is outside
                                .u16(0)
                                .image();
  EXPECT_THROW(LoadIndicesFile(*tables, streets), DirectoryFileError);
  EXPECT_EQ(tables->FindStreet(1), nullptr);

  // This image gets through its line, department 3, and the organisation's name and id before the
  // triple ends early. Department 3 and organisation 0 must both be absent afterwards, although
  // their sections were read in full.
  const FileImage org = ImageBytes()
                            .u16(1)
                            .byte(1)
                            .u16(0)
                            .u16(0)
                            .u16(1)
                            .u16(3)
                            .text("D")
                            .u16(1)
                            .text("O")
                            .u16(0)
                            .u16(0)
                            .u16(0)  // triple cut short
                            .image();
  EXPECT_THROW(LoadOrgFile(*tables, org), DirectoryFileError);
  EXPECT_EQ(tables->orgEntryCount, 0);
  EXPECT_FALSE(tables->FindDepartment(3).has_value());
  EXPECT_EQ(tables->FindOrganisation(0), nullptr);
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// One small valid set of files; every byte of them matters.
struct ValidFiles {
  // Two streets with pairs 1/2 and 3/2, then localities 2 and 1023; 1023 is the highest locality
  // id the broken cases accept.
  ImageBytes indices = ImageBytes()
                           .u16(2)
                           .text(W("ЛЕСНАЯ"))
                           .text(W("САДОВАЯ"))
                           .u16(1)
                           .u16(2)
                           .u16(3)
                           .u16(2)
                           .u16(2)
                           .u16(2)
                           .u16(1023)
                           .text(W("ЛУГИ"))
                           .text(W("НЕИЗВЕСТНО"));
  // Run bytes 0, 2, 0, 1 put two entries on number 1 and one on number 3. The last entry's street
  // 9 has no street record, and the whole file must still load.
  ImageBytes flat = ImageBytes()
                        .u16(3)
                        .byte(0)
                        .byte(2)
                        .byte(0)
                        .byte(1)
                        .text(W("ЖУК\x01"
                                "АБ"))
                        .text(W("ЖУК\x01"))
                        .text(W("ЁЛКИНА\x01ИВП"))
                        .u16(1)
                        .u16(0x0C00)
                        .u16(5)
                        .u16(3)
                        .u16(0x01C0)
                        .u16(0)
                        .u16(9)
                        .u16(0)
                        .u16(1);
  // Run bytes 0, 0, 2 put both lines on number 2. The lines point at departments 4 and 5, and at
  // organisation 1 (the only record) and organisation 7 (which has none).
  ImageBytes org = ImageBytes()
                       .u16(2)
                       .byte(0)
                       .byte(0)
                       .byte(2)
                       .u16(1)
                       .u16(4)
                       .u16(7)
                       .u16(5)
                       .u16(2)
                       .u16(4)
                       .u16(5)
                       .text(W("КАССА"))
                       .text(W("ПРИЁМНАЯ"))
                       .u16(1)
                       .text(W("ПОЧТА"))
                       .u16(1)
                       .u16(1)
                       .u16(0x0300)
                       .u16(12);
};

// Maps the loop index to a loader: 0 is indices, 1 is flat, 2 is org, and any other value loads
// nothing.
void Load(DirectoryTables& tables, int file, const FileImage& image) {
  if (file == 0) LoadIndicesFile(tables, image);
  if (file == 1) LoadFlatFile(tables, image);
  if (file == 2) LoadOrgFile(tables, image);
}

// Every shorter image cuts the last section, so each one is refused, and none is read past its
// end (the sanitizer build checks the reads).
TEST(DirectoryFileLoaders, RefuseEveryTruncatedFile) {
  // One set of tables serves every load here, so each cut image is refused just after a full load
  // of the same file has filled the tables.
  const ValidFiles files;
  auto tables = std::make_unique<DirectoryTables>();
  int file = 0;
  for (const ImageBytes* bytes : {&files.indices, &files.flat, &files.org}) {
    const FileImage whole = bytes->image();
    // The whole image must load first; otherwise the refusals below would say nothing about
    // truncation.
    ASSERT_NO_THROW(Load(*tables, file, whole));
    for (std::size_t length = 0; length < whole.size(); ++length) {
      // Copies only the first length bytes, from 0 up to one short of the whole, so the loader
      // sees an image that really ends there.
      const FileImage cut(std::vector<std::uint8_t>(whole.data(), whole.data() + length));
      EXPECT_THROW(Load(*tables, file, cut), DirectoryFileError) << file << " cut at " << length;
    }
    ++file;
  }
}

// A damaged byte anywhere gives a loaded file or a refusal, never a read outside the image or a
// table, and the texts of a loaded file stay inside its image.
TEST(DirectoryFileLoaders, DamagedBytesNeverLeadOutside) {
  const ValidFiles files;
  int file = 0;
  for (const ImageBytes* bytes : {&files.indices, &files.flat, &files.org}) {
    const FileImage whole = bytes->image();
    for (std::size_t at = 0; at < whole.size(); ++at) {
      // Each byte in turn takes four values, 0x00, 0x01, 0x7F and 0xFF, giving four damaged images
      // per byte.
      for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
        std::vector<std::uint8_t> damaged(whole.data(), whole.data() + whole.size());
        damaged[at] = value;
        const FileImage image(std::move(damaged));
        // Fresh tables for each image, so any text checked below can only come from this image.
        auto tables = std::make_unique<DirectoryTables>();
        try {
          Load(*tables, file, image);
        } catch (const DirectoryFileError&) {
          continue;
        }
        // A text is inside when it starts at or after the image's first byte and ends no later
        // than its last byte.
        const auto inside = [&](std::string_view text) {
          const auto* begin = reinterpret_cast<const char*>(image.data());
          return text.data() >= begin && text.data() + text.size() <= begin + image.size();
        };
        // Flat names are walked by the loaded count, and department names by every id below
        // kDepartmentCapacity.
        for (std::size_t i = 0; i < tables->flatCount; ++i) {
          EXPECT_TRUE(inside(tables->FlatEntries[i].nameText));
        }
        for (std::uint32_t id = 0; id < kDepartmentCapacity; ++id) {
          const auto name = tables->FindDepartment(id);
          if (name) {
            EXPECT_TRUE(inside(*name));
          }
        }
      }
    }
    ++file;
  }
}

}  // namespace
}  // namespace vd
