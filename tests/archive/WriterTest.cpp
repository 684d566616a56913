// The writer: its bytes against archives assembled by hand, and round trips through the reader.
#include <gtest/gtest.h>

#include <chrono>

#include "archive/ArchiveInputs.h"
#include "archive/ArchiveWriter.h"
#include "common/Crc32.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// Every item made by File and Directory carries this one stamp, so no clock reading enters the
// bytes the tests compare.
constexpr FatStamp kStamp{0x52CF, 0x528F};

// The content callback returns its own copy of bytes on each call. Attributes default to 0x20, and
// the read-only case below passes 0x21.
ArchiveItem File(const std::string& name, const Bytes& bytes, std::uint32_t attributes = 0x20) {
  ArchiveItem item;
  item.name = name;
  item.stamp = kStamp;
  item.attributes = attributes;
  item.content = [bytes] { return bytes; };
  return item;
}

// A directory item has no content callback and gets attribute 0x10, the same value the collector
// gives the docs directory below.
ArchiveItem Directory(const std::string& name) {
  ArchiveItem item;
  item.name = name;
  item.directory = true;
  item.stamp = kStamp;
  item.attributes = 0x10;
  return item;
}

// Method 0 without solid stores each file alone. The empty file e is expected in the form addEmpty
// builds, not as a stored entry of zero bytes.
TEST(ArchiveWriter, StoredLayoutMatchesTheFormat) {
  const std::vector<ArchiveItem> items = {Directory("d"), File("d\\a.txt", ToBytes("abc")),
                                          File("e", {}), File("ro", ToBytes("r"), 0x21)};
  ArchiveBytes expected;
  expected.addDirectory("d");
  expected.addStored("d\\a.txt", ToBytes("abc"));
  expected.addEmpty("e");
  expected.addStored("ro", ToBytes("r"), 0x21);
  EXPECT_EQ(BuildArchive(items, {0, false}), expected.build());
}

TEST(ArchiveWriter, SolidStoredGroupLayoutMatchesTheFormat) {
  const std::vector<ArchiveItem> items = {File("a", ToBytes("11")), Directory("d"),
                                          File("d\\b", ToBytes("222")), File("d\\c", {})};
  ArchiveBytes expected;
  expected.addDirectory("d");
  // The directory is expected ahead of the group even though file a comes before it in the input,
  // and the empty d\c still joins the group.
  expected.addStoredGroup({{"a", ToBytes("11")}, {"d\\b", ToBytes("222")}, {"d\\c", {}}});
  EXPECT_EQ(BuildArchive(items, {0, true}), expected.build());
}

TEST(ArchiveWriter, SolidGroupsStayWithinOneBlock) {
  // 9 << 20 is 9,437,184 bytes, under the 16,777,216 a 24-bit length allows. x and y together make
  // 18,874,368, so y must open a new group, while z's five bytes still fit beside y.
  const std::size_t big = 9 << 20;  // two of these exceed the 24-bit block length
  const std::vector<ArchiveItem> items = {File("x", Bytes(big, 1)), File("y", Bytes(big, 2)),
                                          File("z", ToBytes("small"))};
  ScratchDirectory dir;
  WriteFile(dir / "a.cxf", BuildArchive(items, {0, true}));
  ArchiveReader reader;
  reader.OpenArchive(dir / "a.cxf");
  reader.ReadDirectory();
  ASSERT_EQ(reader.entries().size(), 3u);
  EXPECT_FALSE(reader.entries()[1].continuesGroup());  // y starts a group of its own
  EXPECT_TRUE(reader.entries()[2].continuesGroup());   // and z joins it
  // Extracting only z, which sits behind y inside one group, checks that its place within the
  // group is found with no CRC failure.
  reader.AddSelection("z");
  EXPECT_EQ(reader.ExtractSelected(dir / "out", true, true).crcFailures, 0u);
  EXPECT_EQ(ReadFile(dir / "out" / "z"), ToBytes("small"));
}

// Each case must throw: an empty name, a 70,000-byte name past the 65,535 limit, and a method
// number the writer refuses.
TEST(ArchiveWriter, RefusesWhatTheFormatCannotHold) {
  const struct {
    const char* what;
    std::vector<ArchiveItem> items;
    WriteOptions options;
  } cases[] = {
      {"name without bytes", {File("", ToBytes("x"))}, {0, false}},
      {"name over 65,535 bytes", {File(std::string(70000, 'n'), ToBytes("x"))}, {0, false}},
      {"method 7", {File("a", ToBytes("x"))}, {7, false}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(BuildArchive(c.items, c.options), ArchiveWriteError) << c.what;
  }
}

// A small tree on disk with known times and one read-only file.
class DiskTree : public ::testing::Test {
 protected:
  // Times are set only on regular files, so directories keep the time they were made. Removing
  // every write bit is what the collector reports as the 0x21 attribute checked below.
  void SetUp() override {
    fs::create_directories(src_ / "docs" / "empty");
    fs::create_directories(src_ / "docs" / u8"папка");
    WriteFile(src_ / "docs" / "b.txt", ToBytes("bravo"));
    WriteFile(src_ / "docs" / "a.txt", Bytes(70000, 'a'));
    WriteFile(src_ / "docs" / u8"папка" / u8"Файл.txt", ToBytes("кириллица"));
    WriteFile(src_ / "docs" / "zero", {});
    WriteFile(src_ / "top.bin", Bytes(1000, 0xEE));
    for (const auto& item : fs::recursive_directory_iterator(src_)) {
      if (item.is_regular_file()) fs::last_write_time(item.path(), kWhen);
    }
    fs::permissions(src_ / "top.bin",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  Bytes pack(const WriteOptions& options) {
    const std::vector<fs::path> paths = {"docs", "top.bin"};
    // Paths are taken relative to src_. The empty last argument names no archive to skip, unlike
    // the test that passes out.cxf.
    const InputCollection inputs = CollectArchiveItems(LocalFileSystem(), paths, src_, {});
    return BuildArchive(inputs.items, options);
  }

  // The time has an odd second on purpose: stored stamps keep two-second steps, so 13:05:09 comes
  // back as 13:05:08.
  static inline const fs::file_time_type kWhen = std::chrono::file_clock::from_sys(
      std::chrono::sys_days{std::chrono::year{2019} / 3 / 7} + std::chrono::hours{13} +
      std::chrono::minutes{5} + std::chrono::seconds{9});
  ScratchDirectory scratch_;
  fs::path src_ = scratch_ / "src";
};

TEST_F(DiskTree, CollectsNamesAttributesAndTimes) {
  const std::vector<fs::path> paths = {"docs", "top.bin"};
  const InputCollection inputs = CollectArchiveItems(LocalFileSystem(), paths, src_, {});
  std::vector<std::string> names;
  for (const ArchiveItem& item : inputs.items) names.push_back(item.name);
  // Each directory comes before its contents, and siblings follow byte order. The non-ASCII names
  // are stored as the byte strings shown, with every byte above 0x7F, so they follow docs\zero.
  EXPECT_EQ(names, (std::vector<std::string>{"docs", "docs\\a.txt", "docs\\b.txt", "docs\\empty",
                                             "docs\\zero", "docs\\\xEF\xE0\xEF\xEA\xE0",
                                             "docs\\\xEF\xE0\xEF\xEA\xE0\\\xD4\xE0\xE9\xEB.txt",
                                             "top.bin"}));
  const ArchiveItem& top = inputs.items.back();
  EXPECT_EQ(top.attributes, 0x21u);
  EXPECT_EQ(inputs.items[0].attributes, 0x10u);
  // 2019-03-07 13:05:09, odd seconds rounded down.
  EXPECT_EQ(top.stamp.date, (2019 - 1980) << 9 | 3 << 5 | 7);
  // Worked through: the date is 39 << 9 | 96 | 7 = 20071. The 9 seconds round down to 8 and are
  // stored halved as 4, so the time is 26624 + 160 + 4 = 26788.
  EXPECT_EQ(top.stamp.time, 13 << 11 | 5 << 5 | 4);
}

// Nothing in the output may depend on when the run happens or on listing order: two packs of one
// tree must match byte for byte, solid or not.
TEST_F(DiskTree, SameFilesGiveTheSameBytes) {
  const Bytes first = pack({0, false});
  EXPECT_EQ(pack({0, false}), first);
  EXPECT_EQ(pack({0, true}), pack({0, true}));
}

TEST_F(DiskTree, RoundTripsThroughTheReader) {
  for (const bool solid : {false, true}) {
    ScratchDirectory work;
    WriteFile(work / "a.cxf", pack({0, solid}));
    CapturingReader run;
    run.reader.OpenArchive(work / "a.cxf");
    run.reader.AddSelection("*");
    run.reader.ReadDirectory();
    const ExtractionResult result = run.reader.ExtractSelected(work / "out", true, true);
    EXPECT_EQ(result.crcFailures, 0u);
    // 8 is the three directories plus the five files, the same entries Tree lists.
    EXPECT_EQ(result.walked, 8u);
    EXPECT_EQ(Tree(work / "out"),
              (std::vector<std::string>{"d docs/", "d docs/empty/", "d docs/папка/",
                                        "f docs/a.txt 70000", "f docs/b.txt 5", "f docs/zero 0",
                                        "f docs/папка/Файл.txt 18", "f top.bin 1000"}))
        << solid;
    // 18 bytes is the UTF-8 length of nine Cyrillic letters at two bytes each, so the content
    // passes through unchanged while the name is converted.
    EXPECT_EQ(ReadFile(work / "out" / "docs" / u8"папка" / u8"Файл.txt"), ToBytes("кириллица"));
    EXPECT_EQ(ReadFile(work / "out" / "docs" / "a.txt"), Bytes(70000, 'a'));
    // The file was written at :09 and the archive holds :08, one second earlier.
    EXPECT_EQ(fs::last_write_time(work / "out" / "docs" / "b.txt"),
              kWhen - std::chrono::seconds{1});
    // The 0x21 attribute of top.bin must come back as a file without owner write permission.
    EXPECT_EQ(fs::status(work / "out" / "top.bin").permissions() & fs::perms::owner_write,
              fs::perms::none);
  }
}

TEST_F(DiskTree, SelectiveExtractionFromAGroupWithoutPaths) {
  ScratchDirectory work;
  WriteFile(work / "a.cxf", pack({0, true}));
  ArchiveReader reader;
  reader.OpenArchive(work / "a.cxf");
  reader.AddSelection("*\\b.txt");
  reader.AddSelection("*.bin");
  reader.ReadDirectory();
  // With false as the last argument the stored directories are dropped, so b.txt lands directly in
  // out even though it came from docs inside a solid group.
  reader.ExtractSelected(work / "out", true, false);
  EXPECT_EQ(Tree(work / "out"), (std::vector<std::string>{"f b.txt 5", "f top.bin 1000"}));
}

TEST_F(DiskTree, StoredNamesNeverClimbOrStartAtTheRoot) {
  const struct {
    fs::path given;
    std::string stored;
  } cases[] = {
      {"docs/b.txt", "docs\\b.txt"},   {"./docs//b.txt", "docs\\b.txt"}, {"../x/y", "x\\y"},
      {"/abs/path/f", "abs\\path\\f"}, {"docs/../top.bin", "top.bin"},   {"dir/", "dir"},
  };
  // A "." part and repeated separators vanish. ".." removes the part before it when there is one
  // and is dropped otherwise. A leading root is removed, a trailing separator leaves no empty
  // part, and "/" becomes "\".
  for (const auto& c : cases) EXPECT_EQ(StoredNameFor(c.given), c.stored) << c.given;
  // These characters cannot be held in a stored name; Utf8ToCp1251 refuses the same ones in its
  // own test.
  EXPECT_THROW(StoredNameFor("日本.txt"), ArchiveWriteError);
#ifndef _WIN32
  // A file name of its own here; on Windows the backslash is the separator it stands for.
  EXPECT_THROW(StoredNameFor("back\\slash"), ArchiveWriteError);
#endif
}

TEST_F(DiskTree, LeavesOutTheArchiveItselfAndRefusesMissingPaths) {
  WriteFile(src_ / "docs" / "out.cxf", {});
  const std::vector<fs::path> paths = {"docs"};
  const InputCollection inputs =
      CollectArchiveItems(LocalFileSystem(), paths, src_, src_ / "docs" / "out.cxf");
  for (const ArchiveItem& item : inputs.items) EXPECT_NE(item.name, "docs\\out.cxf");
  // Leaving out the archive file produces exactly one note, whereas a path that does not exist
  // throws instead of adding a note.
  EXPECT_EQ(inputs.notes.size(), 1u);
  const std::vector<fs::path> missing = {"nothing-here"};
  EXPECT_THROW(CollectArchiveItems(LocalFileSystem(), missing, src_, {}), ArchiveWriteError);
}

}  // namespace
}  // namespace vd::test
