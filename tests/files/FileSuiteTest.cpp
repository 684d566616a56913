// Every fixture of tests/files/data against what must happen to it: the exact message and exit
// status of a refused file, the CRC warning of a damaged entry, the exact bytes of an extraction.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "FileSuiteSupport.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using Kind = Outcome::Kind;

// Each text must equal the Outcome message byte for byte, since EndsAsDescribed compares them with
// EXPECT_EQ; a change of wording in the reader's messages has to be made here as well.
constexpr const char* kNotArchive = "Fatal error!: Not a CTXf archive!";
constexpr const char* kIoError = "Fatal error!: I/O error";
constexpr const char* kHeaderDamage = "Fatal error!: Header damage encountered!";
constexpr const char* kOtherVersion = "Fatal error!: Archive created with other CTXf version!";
constexpr const char* kCrcWarning = "Several CRC errors detected.";
// The two sentences form one message, and the expected text includes the "\n" between them.
constexpr const char* kDamaged =
    "Ошибка: База данных повреждена.\nПопробуйте переустановить программу.";
constexpr const char* kUnpack = "Ошибка: Ошибка распаковки базы данных.";

// One row of the table: the fixture's name under FixtureDir(), the way the run must end, and the
// exact message, which is empty for Success. No exit status is stored because the test derives it
// from kind.
struct Case {
  const char* file;
  Kind kind;
  const char* message;
  // Payloads: read with the archive size of the good payload instead of this file's own.
  bool goodArchiveSize = false;
};

// Names the fixture in test names and messages instead of dumping the pointers the case holds.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.file;
}

// Each regular file in FixtureDir() must appear here exactly once, or FileSuiteIndex fails; the
// order only groups the cases for reading. The two payload rows with goodArchiveSize set are the
// ones whose length differs from good-database.payload, one with bytes appended and one with a
// byte removed.
const Case kCases[] = {
    // Archives that extract.
    {"good-stored.cxf", Kind::Success, ""},
    {"good-compressed.cxf", Kind::Success, ""},
    {"good-solid.cxf", Kind::Success, ""},
    {"good-stored-group.cxf", Kind::Success, ""},
    {"good-prefix.cxf", Kind::Success, ""},
    {"good-directory-first.cxf", Kind::Success, ""},
    // Container and directory.
    {"bad-signature.cxf", Kind::Fatal, kNotArchive},
    {"bad-short.cxf", Kind::Fatal, kNotArchive},
    {"bad-signature-late.cxf", Kind::Fatal, kNotArchive},
    {"bad-version.cxf", Kind::Fatal, kOtherVersion},
    {"bad-directory-checksum.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-marker.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-name-past-end.cxf", Kind::Fatal, kIoError},
    {"bad-directory-offset.cxf", Kind::Fatal, kIoError},
    {"bad-entry-count.cxf", Kind::Fatal, kIoError},
    {"bad-nothing.cxf", Kind::Fatal, "Fatal error!: Nothing to do!"},
    // Where the data lie.
    {"bad-stored-offset.cxf", Kind::Fatal, kIoError},
    {"bad-stored-size.cxf", Kind::Fatal, kIoError},
    {"bad-group-packed-size.cxf", Kind::Fatal, kIoError},
    {"bad-group-slice.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-compressed-group-slice.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-method.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-method-zero.cxf", Kind::Fatal, kHeaderDamage},
    // Compressed data.
    {"bad-block-overshoot.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-subblock-overshoot.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-filter-overflow.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-field-overflow.cxf", Kind::Fatal, kHeaderDamage},
    {"bad-truncated-stream.cxf", Kind::Fatal, "Fatal error!: Unexpected end of file!"},
    {"bad-entry-crc.cxf", Kind::CrcErrors, kCrcWarning},
    {"bad-compressed-entry-crc.cxf", Kind::CrcErrors, kCrcWarning},
    // Payloads and the whole load.
    {"good-database.payload", Kind::Success, ""},
    {"bad-payload-flipped.payload", Kind::Fatal, kDamaged},
    {"bad-payload-le-trailer.payload", Kind::Fatal, kDamaged},
    {"bad-payload-appended.payload", Kind::Fatal, kDamaged, true},
    {"bad-payload-short.payload", Kind::Fatal, "Ошибка: Неверный размер базы данных.", true},
    {"bad-payload-missing-help.payload", Kind::Fatal, kUnpack},
    {"bad-payload-empty-file.payload", Kind::Fatal, kUnpack},
    {"bad-payload-table.payload", Kind::Fatal, kUnpack},
    {"bad-payload-entry-crc.payload", Kind::Fatal, kUnpack},
    {"bad-payload-archive.payload", Kind::Fatal, kOtherVersion},
    // Database files.
    {"good-indices.vdb", Kind::Success, ""},
    {"good-flat.vdb", Kind::Success, ""},
    {"good-org.vdb", Kind::Success, ""},
    {"bad-indices-street-count.vdb", Kind::Fatal,
     "indices.vdb: 4097 streets, more than the 4096 the tables hold"},
    {"bad-indices-locality-in-street.vdb", Kind::Fatal,
     "indices.vdb: locality id of street record 0 is 1024, outside 0..1023"},
    {"bad-indices-street-id.vdb", Kind::Fatal,
     "indices.vdb: id of street record 0 is 4096, outside 0..4095"},
    {"bad-indices-locality-id.vdb", Kind::Fatal,
     "indices.vdb: locality id 0 is 1024, outside 0..1023"},
    {"bad-indices-unterminated.vdb", Kind::Fatal,
     "indices.vdb: locality name 1 has no terminating NUL before the end of the file (offset 48 of "
     "55 bytes)"},
    {"bad-flat-count.vdb", Kind::Fatal,
     "flat.vdb: 40000 residential entries, more than the 32768 the tables hold"},
    {"bad-flat-run-table.vdb", Kind::Fatal,
     "flat.vdb: run table byte for number 2 lies beyond the end of the file (offset 4 of 4 bytes)"},
    {"bad-flat-unterminated.vdb", Kind::Fatal,
     "flat.vdb: name text of entry 0 has no terminating NUL before the end of the file (offset 3 "
     "of 12 bytes)"},
    {"bad-flat-no-separator.vdb", Kind::Fatal,
     "flat.vdb: name text of entry 1 has no separator byte 0x01 between surname and initials"},
    {"bad-flat-street-id.vdb", Kind::Fatal,
     "flat.vdb: street id of entry 2 is 4096, outside 0..4095"},
    {"bad-flat-long-name.vdb", Kind::Fatal,
     "flat.vdb: name text of entry 0 is 256 bytes long, more than 255 (offset 5 of 302 bytes)"},
    {"bad-flat-truncated.vdb", Kind::Fatal,
     "flat.vdb: flat number of entry 2 lies beyond the end of the file (offset 53 of 54 bytes)"},
    {"bad-org-count.vdb", Kind::Fatal,
     "org.vdb: 9000 organisation lines, more than the 8192 the tables hold"},
    {"bad-org-organisation-id.vdb", Kind::Fatal,
     "org.vdb: organisation id of line 1 is 2048, outside 0..2047"},
    {"bad-org-department-id.vdb", Kind::Fatal, "org.vdb: department id 0 is 8192, outside 0..8191"},
    {"bad-org-record-id.vdb", Kind::Fatal,
     "org.vdb: id of organisation record 1 is 2048, outside 0..2047"},
    {"bad-org-unterminated.vdb", Kind::Fatal,
     "org.vdb: name of organisation record 1 has no terminating NUL before the end of the file "
     "(offset 51 of 59 bytes)"},
    {"bad-org-organisation-count.vdb", Kind::Fatal,
     "org.vdb: 3000 organisations, more than the 2048 the tables hold"},
};

// The result includes the dot, for example ".cxf", which is what RunFixture and the test compare
// against.
std::string Extension(const std::string& file) {
  return fs::path(file).extension().string();
}

// "flat" for bad-flat-count.vdb or good-flat.vdb.
std::string Role(const std::string& file) {
  // The role is the text between the first and second dash. For "bad-flat-count" the first dash is
  // at 3 and the second at 8, so the result is substr(4, 4) = "flat". For "good-flat" the second
  // find gives npos and the oversized length takes the rest. A stem with no dash comes back whole,
  // because npos + 1 wraps to 0.
  const std::string stem = fs::path(file).stem().string();
  const std::size_t dash = stem.find('-');
  return stem.substr(dash + 1, stem.find('-', dash + 1) - dash - 1);
}

// The extension chooses the runner: ".cxf" goes to the archive reader, ".payload" to the start-up
// load, and anything else to a database loader by role. The archive size passed to the load is the
// payload's length minus its last 4 bytes. With goodArchiveSize the length comes from the good
// payload, so an appended or shortened file is checked against the size it should have had.
Outcome RunFixture(const Case& c) {
  const Bytes bytes = ReadFixture(c.file);
  const std::string extension = Extension(c.file);
  if (extension == ".cxf") return RunArchive(bytes);
  if (extension == ".payload") {
    const std::size_t archiveSize =
        c.goodArchiveSize ? ReadFixture("good-database.payload").size() - 4 : bytes.size() - 4;
    return RunPayload(bytes, archiveSize);
  }
  return RunDatabaseFile(Role(c.file), bytes);
}

// Every file below expected/<stem>/, by its path there.
std::map<std::string, Bytes> Expected(const std::string& stem) {
  std::map<std::string, Bytes> out;
  const fs::path root = FixtureDir() / "expected" / stem;
  // A missing folder gives an empty map, which the test's ASSERT_FALSE turns into a failure
  // instead of a comparison that passes with nothing.
  if (!fs::exists(root)) return out;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    // ReadFixture takes names relative to FixtureDir(), while the key is relative to root. For
    // example, expected/good-stored/sub/note.txt is read under that name and stored as
    // "sub/note.txt". generic_string gives the '/' separators that Outcome::extracted uses.
    const std::string relative = item.path().lexically_relative(FixtureDir()).generic_string();
    out[item.path().lexically_relative(root).generic_string()] = ReadFixture(relative);
  }
  return out;
}

class FileSuite : public ::testing::TestWithParam<Case> {};

TEST_P(FileSuite, EndsAsDescribed) {
  const Case& c = GetParam();
  const Outcome outcome = RunFixture(c);
  // The message is streamed with the failure so that a wrong kind also shows the text that came
  // out.
  EXPECT_EQ(outcome.kind, c.kind) << outcome.message;
  EXPECT_EQ(outcome.message, c.message);
  // Only Fatal ends with status 1; Success and CrcErrors both end with 0.
  EXPECT_EQ(outcome.exitStatus, c.kind == Kind::Fatal ? 1 : 0);
  // Only archives that extract are compared with their expected folder. Payloads and database
  // files extract nothing to compare, and failing archives have no expected folder.
  if (Extension(c.file) == ".cxf" && c.kind == Kind::Success) {
    const auto expected = Expected(fs::path(c.file).stem().string());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(outcome.extracted, expected);
  }
  if (Extension(c.file) == ".payload") {
    // The load leaves nothing on the disk, whether it succeeds or not.
    std::string left;
    // Joining the paths into one string makes a failure list every file that the load left behind.
    for (const auto& [path, bytes] : outcome.extracted) left += path + " ";
    EXPECT_EQ(left, "");
  }
}

// Test names may hold only letters, digits and underscores, so "bad-short.cxf" becomes
// "bad_short_cxf".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.file;
  // The cast keeps isalnum defined for bytes above 127.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FileSuite, ::testing::ValuesIn(kCases), CaseName);

// The table, the folder and the README agree: no fixture goes untested or undescribed.
TEST(FileSuiteIndex, EveryFixtureIsListedAndDescribed) {
  // Both sides are sets of bare file names. Only regular files directly in the folder count, so
  // the expected subfolder is not listed.
  std::set<std::string> inTable;
  for (const Case& c : kCases) inTable.insert(c.file);
  std::set<std::string> onDisk;
  for (const auto& item : fs::directory_iterator(FixtureDir())) {
    if (item.is_regular_file()) onDisk.insert(item.path().filename().string());
  }
  EXPECT_EQ(inTable, onDisk);

  // The README sits beside the data folder, and each fixture must be named there in backticks. If
  // the README cannot be opened, the text stays empty and every file is reported as not described.
  std::ifstream readme(FixtureDir().parent_path() / "README.md");
  std::stringstream text;
  text << readme.rdbuf();
  for (const std::string& file : onDisk) {
    EXPECT_NE(text.str().find("`" + file + "`"), std::string::npos) << file << " not described";
  }
}

}  // namespace
}  // namespace vd::test
