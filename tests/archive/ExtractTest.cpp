// Extracting and testing entries of archives assembled field by field.
#include <gtest/gtest.h>

#include <chrono>

#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"
#include "support/PosixOnly.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kStampSeconds = 1623752430;  // 2021-06-15 10:20:30, the RawEntry default

// The progress line printed per entry: carriage return, arrow, the name padded to fifty columns,
// one space. It holds for names of at most fifty ASCII characters, which is all these tests use.
std::string Shown(const std::string& name) {
  return "\r -> " + name + std::string(50 - name.size(), ' ') + " ";
}

// last_write_time uses file_clock; converting to the system clock and flooring to whole seconds
// makes it comparable with kStampSeconds.
std::int64_t ModifiedSeconds(const fs::path& path) {
  const auto stamp = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  return std::chrono::floor<std::chrono::seconds>(stamp).time_since_epoch().count();
}

// Opens `bytes` as an archive, selects `patterns` and runs the extraction.
class Extraction {
 public:
  // dir_ is declared before run_, so the scratch directory exists when the archive is written into
  // it; the reader touches the file only in extract().
  explicit Extraction(const Bytes& bytes, FileSystem* files = nullptr, bool deleteOnFatal = false)
      : run_(files, deleteOnFatal) {
    WriteFile(archive(), bytes);
  }
  // The steps keep the reader's order: open, add every selection pattern, read the directory, then
  // extract into out().
  ExtractionResult extract(const std::vector<std::string>& patterns, bool writeFiles = true,
                           bool keepPaths = true) {
    run_.reader.OpenArchive(archive());
    for (const std::string& p : patterns) run_.reader.AddSelection(p);
    run_.reader.ReadDirectory();
    return run_.reader.ExtractSelected(out(), writeFiles, keepPaths);
  }
  // nullopt when the extraction finishes without a FatalError.
  std::optional<FatalOutcome> fails(const std::vector<std::string>& patterns) {
    return CatchFatal([&] { extract(patterns); });
  }
  fs::path archive() const { return dir_ / "a.cxf"; }
  fs::path out() const { return dir_ / "out"; }
  const std::string& progress() const { return run_.progress; }
  const std::string& problems() const { return run_.problems; }
  const ScratchDirectory& dir() const { return dir_; }

 private:
  ScratchDirectory dir_;
  CapturingReader run_;
};

TEST(Extract, SingleEntriesWithTheirTimesAndProgress) {
  ArchiveBytes archive;
  archive.addStored("one.txt", ToBytes("first file"));
  archive.addStored("two.bin", Bytes(300000, 0x42));  // more than one copy chunk
  // Attribute 0x21 is 0x20 plus the read-only bit, which the permission checks below expect to
  // remove all write permissions.
  archive.addStored("ro.txt", ToBytes("keep me"), 0x21);
  Extraction x(archive.build());
  const ExtractionResult result = x.extract({"*"});
  EXPECT_EQ(result.walked, 3u);
  EXPECT_EQ(result.crcFailures, 0u);
  EXPECT_EQ(ReadFile(x.out() / "one.txt"), ToBytes("first file"));
  EXPECT_EQ(ReadFile(x.out() / "two.bin"), Bytes(300000, 0x42));
  EXPECT_EQ(ReadFile(x.out() / "ro.txt"), ToBytes("keep me"));
  for (const char* name : {"one.txt", "two.bin", "ro.txt"}) {
    // Each file gets its entry's FAT stamp as modification time, not the moment of extraction.
    EXPECT_EQ(ModifiedSeconds(x.out() / name), kStampSeconds) << name;
  }
  const auto perms = fs::status(x.out() / "ro.txt").permissions();
  EXPECT_EQ(perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  EXPECT_NE(fs::status(x.out() / "one.txt").permissions() & fs::perms::owner_write,
            fs::perms::none);
  // One Shown line per entry, then the summary that counts three files.
  EXPECT_EQ(x.progress(), "Decompressing...\n" + Shown("one.txt") + Shown("two.bin") +
                              Shown("ro.txt") + "\nDecompressed 3 file(s) in ");
}

TEST(Extract, OneMemberOfAStoredGroup) {
  // With prefix 50, "before" takes byte 68, so the group starts at 69 and its members get offsets
  // 69, 4 and 10, each with packedSize 12.
  ArchiveBytes archive(50);
  archive.addStored("before", ToBytes("b"));
  archive.addStoredGroup(
      {{"g\\a", ToBytes("AAAA")}, {"g\\b", ToBytes("BBBBBB")}, {"g\\c", ToBytes("CC")}});
  Extraction x(archive.build());
  const ExtractionResult result = x.extract({"g\\b"});
  EXPECT_EQ(result.walked, 4u);  // every group's members count, selected or not
  // Only the selected member is written, yet its stored path still makes the g directory.
  EXPECT_EQ(Tree(x.out()), (std::vector<std::string>{"d g/", "f g/b 6"}));
  EXPECT_EQ(ReadFile(x.out() / "g" / "b"), ToBytes("BBBBBB"));
}

// The first member's offset says where the group lies in the file; its bytes start the group.
TEST(Extract, FirstMemberStartsTheGroup) {
  // Prefix 10 puts the group at 28: member a has absolute offset 28 and b relative offset 5, so
  // b's bytes lie at 28 + 5.
  ArchiveBytes archive(10);
  archive.addStoredGroup({{"a", ToBytes("first")}, {"b", ToBytes("second")}});
  Extraction x(archive.build());
  x.extract({"*"});
  EXPECT_EQ(ReadFile(x.out() / "a"), ToBytes("first"));
  EXPECT_EQ(ReadFile(x.out() / "b"), ToBytes("second"));
}

TEST(Extract, KeepingOrDroppingStoredPaths) {
  ArchiveBytes archive;
  archive.addDirectory("sub");
  archive.addDirectory("sub\\empty");
  archive.addStored("sub\\a.txt", ToBytes("a"));
  archive.addStoredGroup({{"sub\\deeper\\b.txt", ToBytes("bb")}, {"c.txt", ToBytes("ccc")}});
  {
    Extraction x(archive.build());
    x.extract({"*"}, true, true);
    EXPECT_EQ(Tree(x.out()),
              (std::vector<std::string>{"d sub/", "d sub/deeper/", "d sub/empty/", "f c.txt 3",
                                        "f sub/a.txt 1", "f sub/deeper/b.txt 2"}));
  }
  {
    Extraction x(archive.build());
    // Without paths only the last part of each name is used, and directory entries produce nothing
    // on disk.
    x.extract({"*"}, true, false);
    EXPECT_EQ(Tree(x.out()), (std::vector<std::string>{"f a.txt 1", "f b.txt 2", "f c.txt 3"}));
  }
}

TEST(Extract, CrcMismatchIsWrittenAndReported) {
  ArchiveBytes archive;
  archive.addStored("good", ToBytes("fine"));
  archive.addStored("bad", ToBytes("damaged"));
  // Flipping one bit of the stored crc makes "bad" fail its check; its data are still written as
  // stored.
  archive.entries().back().crc ^= 1;
  archive.addEmpty("empty-with-crc");
  archive.entries().back().crc = 5;  // an empty entry passes only with crc 0
  archive.addEmpty("empty");
  Extraction x(archive.build());
  const ExtractionResult result = x.extract({"*"});
  // Two failures: "bad" and the empty entry that claims crc 5.
  EXPECT_EQ(result.crcFailures, 2u);
  EXPECT_EQ(ReadFile(x.out() / "bad"), ToBytes("damaged"));
  EXPECT_EQ(Tree(x.out()),
            (std::vector<std::string>{"f bad 7", "f empty 0", "f empty-with-crc 0", "f good 4"}));
  EXPECT_NE(x.progress().find("\nSeveral CRC errors detected.\nDecompressed 4 file(s) in "),
            std::string::npos);
}

TEST(Extract, TestModeTouchesNothing) {
  ArchiveBytes archive;
  archive.addDirectory("d");
  archive.addStored("d\\x", ToBytes("x"));
  archive.addStoredGroup({{"g1", ToBytes("1")}, {"g2", ToBytes("22")}});
  // The group's last member g2 gets crc 0, which does not match "22", giving the one failure.
  archive.entries().back().crc = 0;
  archive.addEmpty("e");
  Extraction x(archive.build());
  // writeFiles false only tests: all five entries d, d\x, g1, g2 and e are walked, and nothing
  // reaches the disk.
  const ExtractionResult result = x.extract({"*"}, false, true);
  EXPECT_EQ(result.crcFailures, 1u);
  EXPECT_EQ(result.walked, 5u);
  EXPECT_FALSE(fs::exists(x.out()));
  EXPECT_EQ(Tree(x.dir().path()),
            (std::vector<std::string>{"f a.cxf " + std::to_string(fs::file_size(x.archive()))}));
  EXPECT_NE(x.progress().find("\nSeveral CRC errors detected.\nTested 5 file(s) in "),
            std::string::npos);
}

TEST(Extract, NamesThatLeaveTheDestinationAreNotWritten) {
  // Each name climbs out with "..", is absolute, or names a drive.
  const std::string unsafe[] = {"..\\evil",   "\\abs",         "/abs",      "C:\\x",
                                "c:rel",      "a\\..\\..\\x",  "a/../../y", "..",
                                "ok\\..\\..", "sub\\..\\..\\z"};
  ArchiveBytes archive;
  archive.addStored("first", ToBytes("1"));
  for (const std::string& name : unsafe) archive.addStored(name, ToBytes("bad"));
  // The first member is refused as well, one more refusal than the array holds, while its sibling
  // g\fine is still extracted.
  archive.addStoredGroup({{"g\\..\\..\\member", ToBytes("m")}, {"g\\fine", ToBytes("ff")}});
  archive.addStored("last", ToBytes("22"));
  Extraction x(archive.build());
  const ExtractionResult result = x.extract({"*"});
  EXPECT_EQ(result.refusedNames, std::size(unsafe) + 1);
  EXPECT_EQ(result.crcFailures, 0u);
  EXPECT_EQ(Tree(x.out()),
            (std::vector<std::string>{"d g/", "f first 1", "f g/fine 2", "f last 2"}));
  // Nothing appeared beside the destination either.
  EXPECT_EQ(Tree(x.dir().path()).size(), Tree(x.out()).size() + 2);
  // Each refused name is reported in problems as a whole line.
  for (const std::string& name : unsafe) {
    EXPECT_NE(x.problems().find(name + "\n"), std::string::npos) << name;
  }
  // Dropping paths keeps only the last part, which then is harmless.
  Extraction flat(archive.build());
  // The pattern matches the stored name "..\evil"; with paths dropped the file is written as evil.
  const ExtractionResult flatResult = flat.extract({"..\\evil"}, true, false);
  EXPECT_EQ(flatResult.refusedNames, 0u);
  EXPECT_EQ(Tree(flat.out()), (std::vector<std::string>{"f evil 3"}));
}

TEST(Extract, SymbolicLinksOnTheWayAreNotFollowed) {
  VD_POSIX_ONLY("symbolic links made by a user; the Windows tests plant a reparse point");
  ScratchDirectory outside;
  WriteFile(outside / "target", ToBytes("untouched"));
  ArchiveBytes archive;
  archive.addStored("link\\x.txt", ToBytes("through a directory link"));
  archive.addStored("file-link", ToBytes("through a file link"));
  archive.addStored("plain", ToBytes("p"));
  Extraction x(archive.build());
  fs::create_directories(x.out());
  // The links sit in the destination before extraction, so writing through either would change the
  // outside directory.
  fs::create_directory_symlink(outside.path(), x.out() / "link");
  fs::create_symlink(outside / "target", x.out() / "file-link");
  const ExtractionResult result = x.extract({"*"});
  // Both entries that reach a link are refused, while plain beside them is still written.
  EXPECT_EQ(result.refusedNames, 2u);
  EXPECT_EQ(Tree(outside.path()), (std::vector<std::string>{"f target 9"}));
  EXPECT_EQ(ReadFile(outside / "target"), ToBytes("untouched"));
  EXPECT_EQ(ReadFile(x.out() / "plain"), ToBytes("p"));
}

TEST(Extract, CyrillicNamesBecomeUtf8AndDestinationIsMadeOnDemand) {
  ArchiveBytes archive;
  // Both parts of the name are Windows-1251 bytes; the expected tree below has them as UTF-8 on
  // disk.
  archive.addStored("\xEF\xE0\xEF\xEA\xE0\\\xD4\xE0\xE9\xEB.txt", ToBytes("data"));
  Extraction x(archive.build());
  WriteFile(x.dir() / "stale", ToBytes("old"));
  // out does not exist before this call; the extraction creates it.
  x.extract({"*"});
  EXPECT_EQ(Tree(x.out()), (std::vector<std::string>{"d папка/", "f папка/Файл.txt 4"}));
}

TEST(Extract, ExistingFilesAreReplaced) {
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("new"));
  Extraction x(archive.build());
  fs::create_directories(x.out());
  // The old content is longer than the new, so the check also shows the file was truncated, not
  // overwritten in place.
  WriteFile(x.out() / "f", ToBytes("much older content"));
  x.extract({"f"});
  EXPECT_EQ(ReadFile(x.out() / "f"), ToBytes("new"));
}

TEST(Extract, NothingSelectedIsNoError) {
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("x"));
  Extraction x(archive.build());
  // Unlike an archive with no entries, which ends in NothingToDo, a pattern that matches nothing
  // ends normally: the entry is walked and no output directory is made.
  const ExtractionResult result = x.extract({"no-such-name"});
  EXPECT_EQ(result.walked, 1u);
  EXPECT_FALSE(fs::exists(x.out()));
  EXPECT_EQ(x.progress(), "Decompressing...\n\nDecompressed 1 file(s) in ");
}

// Ranges the file or the group cannot hold are refused before any output file is made.
TEST(Extract, DataOutsideTheFileOrGroupAreRefused) {
  const auto storedBeyond = [] {
    ArchiveBytes a;
    a.addStored("f", ToBytes("abc"));
    // Offset 100000 lies past the end of the file.
    a.entries()[0].offset = 100000;
    return a.build();
  };
  const auto storedTooLong = [] {
    ArchiveBytes a;
    a.addStored("f", ToBytes("abc"));
    // A size near 2 GiB far exceeds the file.
    a.entries()[0].size = 0x7FFFFFFF;
    return a.build();
  };
  const auto groupBeyond = [] {
    ArchiveBytes a;
    a.addStoredGroup({{"a", ToBytes("1")}, {"b", ToBytes("2")}});
    // packedSize 5000 makes the group run past the end of the file.
    a.entries()[0].packedSize = 5000;
    return a.build();
  };
  const auto memberBeyond = [] {
    ArchiveBytes a;
    a.addStoredGroup({{"a", ToBytes("1")}, {"b", ToBytes("2")}});
    // Member b at offset 2 with size 1 needs a byte beyond the 2-byte group.
    a.entries()[1].offset = 2;
    return a.build();
  };
  const auto firstMemberTooLong = [] {
    ArchiveBytes a;
    a.addStoredGroup({{"a", ToBytes("1")}, {"b", ToBytes("2")}});
    // A size of 3 exceeds the group's packedSize of 2.
    a.entries()[0].size = 3;
    return a.build();
  };
  const auto compressedInMethod0 = [] {
    ArchiveBytes a(0, 0);
    a.addStored("f", ToBytes("abc"));
    // Flags 0 marks the entry compressed, in an archive of method 0.
    a.entries()[0].flags = 0;
    return a.build();
  };
  const auto unknownMethod = [] {
    ArchiveBytes a(0, 7);
    a.addStored("f", ToBytes("abc"));
    a.entries()[0].flags = 0;
    return a.build();
  };
  const struct {
    const char* what;
    Bytes bytes;
    FatalCode code;
    bool deleteArchive;
  } cases[] = {
      {"stored entry beyond the end", storedBeyond(), FatalCode::IoError, true},
      {"stored entry longer than the file", storedTooLong(), FatalCode::IoError, true},
      {"stored group beyond the end", groupBeyond(), FatalCode::IoError, false},
      {"member beyond its group", memberBeyond(), FatalCode::HeaderDamage, false},
      {"first member longer than its group", firstMemberTooLong(), FatalCode::HeaderDamage, false},
      {"compressed entry in a method-0 archive", compressedInMethod0(), FatalCode::HeaderDamage,
       false},
      {"method 7", unknownMethod(), FatalCode::HeaderDamage, false},
  };
  for (const auto& c : cases) {
    // With deleteOnFatal set, the archive is gone exactly when the failure asks for deletion,
    // which here is only the two single stored entries.
    Extraction x(c.bytes, nullptr, true);
    const auto failure = x.fails({"*"});
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->code, c.code) << c.what;
    EXPECT_EQ(failure->deleteArchive, c.deleteArchive) << c.what;
    EXPECT_EQ(fs::exists(x.archive()), !c.deleteArchive) << c.what;
    EXPECT_EQ(Tree(x.out()), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace vd::test
