// Reading and verifying the directory.
#include <gtest/gtest.h>

#include "common/Crc32.h"
#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

// Runs only OpenArchive and ReadDirectory, with no selection; nullopt means the directory was
// accepted.
std::optional<FatalOutcome> ReadBytes(const Bytes& bytes, ArchiveReader& reader,
                                      const ScratchDirectory& dir) {
  WriteFile(dir / "a.cxf", bytes);
  return CatchFatal([&] {
    reader.OpenArchive(dir / "a.cxf");
    reader.ReadDirectory();
  });
}

TEST(ReadDirectory, DecodesBigEndianFieldsBehindAPrefix) {
  // The 300-byte prefix moves the header away from the start of the file. Every field value has
  // distinct bytes, so a field read in the wrong byte order or at a shifted position would not
  // compare equal.
  ArchiveBytes archive(300);
  RawEntry e;
  e.size = 0x01020304;
  e.fatDate = 0x5A5B;
  e.fatTime = 0x6C6D;
  e.crc = 0xCAFEBABE;
  e.attributes = 0x21;
  e.packedSize = 0x0A0B0C0D;
  // This offset lies far past the end of the file, and reading the directory still succeeds.
  e.offset = 0x11223344;
  e.flags = 0xFF;  // bits beyond the two flags are carried, not judged
  e.name = "dir\\\xCF\xF0\xE8\xE2\xE5\xF2.txt";
  archive.addEntry(e);
  ScratchDirectory dir;
  ArchiveReader reader;
  ASSERT_FALSE(ReadBytes(archive.build(), reader, dir));
  ASSERT_EQ(reader.entries().size(), 1u);
  const ArchiveEntry& got = reader.entries()[0];
  EXPECT_EQ(got.size, e.size);
  EXPECT_EQ(got.fatDate, e.fatDate);
  EXPECT_EQ(got.fatTime, e.fatTime);
  EXPECT_EQ(got.crc, e.crc);
  EXPECT_EQ(got.attributes, e.attributes);
  EXPECT_EQ(got.packedSize, e.packedSize);
  EXPECT_EQ(got.offset, e.offset);
  EXPECT_EQ(got.flags, e.flags);
  EXPECT_TRUE(got.continuesGroup());
  EXPECT_TRUE(got.stored());
  EXPECT_EQ(got.name, e.name);
}

TEST(ReadDirectory, RefusesDamage) {
  const auto base = [] {
    ArchiveBytes archive;
    archive.addStored("one.txt", ToBytes("first"));
    archive.addStored("two.txt", ToBytes("second"));
    return archive;
  };
  ArchiveBytes badChecksum = base();
  badChecksum.checksum = Crc32(ToBytes("not the directory"));
  ArchiveBytes badMarker = base();
  badMarker.entries()[1].marker = 0x1C;
  // The checksum covers the names: change one after the checksum was taken.
  Bytes badName = base().build();
  // The directory ends the archive, so the file's last byte is the last byte of the name
  // "two.txt".
  badName[badName.size() - 1] ^= 0x01;
  Bytes truncated = base().build();
  // Dropping 3 bytes cuts the last name, so the reader runs out of input: IoError rather than
  // HeaderDamage.
  truncated.resize(truncated.size() - 3);
  ArchiveBytes tooMany = base();
  Bytes tooManyBytes = tooMany.build();
  // Byte 9 is the low byte of the little-endian entry count, after the 4-byte signature, the
  // version and 4 unread bytes.
  tooManyBytes[9] = 3;  // entryCount 3 with two entries present
  ArchiveBytes directoryBeyondEnd = base();
  Bytes beyond = directoryBeyondEnd.build();
  // Bytes 13..16 hold the data size; low byte 0xF0 turns 11 into 240, so the directory would start
  // at 18 + 240 + 4, beyond the 103-byte file.
  beyond[13] = 0xF0;

  const struct {
    const char* what;
    Bytes bytes;
    FatalCode code;
  } cases[] = {
      {"checksum", badChecksum.build(), FatalCode::HeaderDamage},
      {"marker", badMarker.build(), FatalCode::HeaderDamage},
      {"name byte", badName, FatalCode::HeaderDamage},
      {"name cut short", truncated, FatalCode::IoError},
      {"more entries than bytes", tooManyBytes, FatalCode::IoError},
      {"directory beyond the end", beyond, FatalCode::IoError},
  };
  // In these cases IoError marks input that ends too soon, HeaderDamage bytes that are present but
  // wrong.
  for (const auto& c : cases) {
    ScratchDirectory dir;
    ArchiveReader reader;
    const auto failure = ReadBytes(c.bytes, reader, dir);
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->code, c.code) << c.what;
  }
}

TEST(ReadDirectory, NoEntriesIsReadThenNothingToDo) {
  ScratchDirectory dir;
  CapturingReader run;
  Bytes empty = ArchiveBytes().build();
  // The build gives 22 bytes; the padding follows the empty directory, so its checksum still
  // matches.
  empty.resize(26, 0);  // the 22 bytes behind the signature that a file must have
  ASSERT_FALSE(ReadBytes(empty, run.reader, dir));
  EXPECT_TRUE(run.reader.entries().empty());
  run.reader.AddSelection("*");
  // No entries makes extraction fatal with NothingToDo, after "Decompressing..." is printed and
  // before any output directory is made.
  const auto failure = CatchFatal([&] { run.reader.ExtractSelected(dir / "out", true, true); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FatalCode::NothingToDo);
  EXPECT_EQ(run.progress, "Decompressing...\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// A stored zero byte ends the name, as it would a zero-terminated string.
TEST(ReadDirectory, NameEndsAtAZeroByte) {
  ArchiveBytes archive;
  // The explicit length keeps the bytes after the zero, so the stored name length is 9.
  archive.addStored(std::string("keep\0drop", 9), ToBytes("x"));
  ScratchDirectory dir;
  ArchiveReader reader;
  ASSERT_FALSE(ReadBytes(archive.build(), reader, dir));
  EXPECT_EQ(reader.entries()[0].name, "keep");
}

}  // namespace
}  // namespace vd::test
