// Finding the archive inside its file and checking its header.
#include <gtest/gtest.h>

#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

// The caller's reader is used, so that after a successful open the test can inspect archiveStart()
// and header(). The result is empty when no fatal error was raised.
std::optional<FatalOutcome> OpenBytes(const ScratchDirectory& dir, const Bytes& bytes,
                                      ArchiveReader& reader) {
  WriteFile(dir / "a.cxf", bytes);
  return CatchFatal([&] { reader.OpenArchive(dir / "a.cxf"); });
}

// An empty archive (header and the checksum of no entries) behind `prefix` bytes, padded with
// `tail` bytes so that the search limit can be reached.
Bytes EmptyArchiveAt(std::size_t prefix, std::size_t tail) {
  Bytes bytes = ArchiveBytes(prefix).build();
  // The padding is zeros.
  bytes.resize(bytes.size() + tail, 0);
  return bytes;
}

TEST(OpenArchive, FindsTheSignatureWithinTheSearchLimit) {
  const struct {
    const char* what;
    std::size_t prefix;
    std::size_t tail;
    std::optional<FatalCode> failure;
  } cases[] = {
      {"at the start", 0, 4, std::nullopt},
      {"after other data", 100000, 4, std::nullopt},
      {"last accepted position", 554974, 100, std::nullopt},
      {"one byte too near the limit", 554975, 100, FatalCode::NotAnArchive},
      // Exactly 22 bytes follow the signature's last byte.
      {"padded to 26 bytes", 0, 4, std::nullopt},
  };
  // Prefixes 554974 and 554975 pin the search limit to one byte: the first is accepted and the
  // second refused. "Padded to 26 bytes" is 22 header bytes plus a 4-byte tail.
  for (const auto& c : cases) {
    ScratchDirectory dir;
    ArchiveReader reader;
    const auto failure = OpenBytes(dir, EmptyArchiveAt(c.prefix, c.tail), reader);
    ASSERT_EQ(failure.has_value(), c.failure.has_value()) << c.what;
    if (failure) {
      EXPECT_EQ(failure->code, *c.failure) << c.what;
    } else {
      // On success the archive must be found exactly where the prefix ends.
      EXPECT_EQ(reader.archiveStart(), c.prefix) << c.what;
    }
  }
}

Bytes Padded(Bytes bytes) {
  bytes.resize(bytes.size() + 4, 0);  // the smallest archive needs room after its header
  return bytes;
}

// The user reads the numbered message alone; the detail names the failed check and the offset it
// looked at, for logs and `ctxf -v`.
TEST(OpenArchive, FatalErrorsTellWhichCheckFailedAndWhere) {
  ArchiveBytes badVersion(10);
  badVersion.version = 0x74;
  ArchiveBytes badChecksum(3);
  badChecksum.addStored("a", ToBytes("abc"));
  // The expected offsets are taken from the builder's position rather than written out, so they
  // follow the builder's layout.
  const std::uint32_t directoryAt = badChecksum.here();
  badChecksum.checksum = 0;
  ArchiveBytes badMarker;
  badMarker.addStored("a", ToBytes("abc"));
  const std::uint32_t firstEntryAt = badMarker.here() + 4;
  badMarker.entries()[0].marker = 0x1C;
  const struct {
    const char* what;
    Bytes bytes;
    FatalCode code;
    std::string detail;
  } cases[] = {
      {"version", Padded(badVersion.build()), FatalCode::OtherVersion, "version at offset 14 ("},
      {"checksum", badChecksum.build(), FatalCode::HeaderDamage,
       "directory checksum at offset " + std::to_string(directoryAt) + " ("},
      {"marker", badMarker.build(), FatalCode::HeaderDamage,
       "entry marker at offset " + std::to_string(firstEntryAt) + " ("},
      {"no signature", Bytes(100, 0), FatalCode::NotAnArchive, "signature search at offset 100 ("},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteFile(dir / "a.cxf", c.bytes);
    ArchiveReader reader;
    const auto failure = CatchFatal([&] {
      reader.OpenArchive(dir / "a.cxf");
      // ReadDirectory runs as well, so a check made in either call is caught.
      reader.ReadDirectory();
    });
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->code, c.code) << c.what;
    // The message is the table entry indexed by the code, and the detail must carry a source
    // location in ArchiveReader.cpp.
    EXPECT_EQ(failure->message, FatalMessages[static_cast<std::size_t>(c.code)]) << c.what;
    EXPECT_EQ(failure->detail.substr(0, c.detail.size()), c.detail) << c.what;
    EXPECT_NE(failure->detail.find("ArchiveReader.cpp:"), std::string::npos) << failure->detail;
  }
}

TEST(OpenArchive, RefusesFilesThatCannotHoldAnArchive) {
  Bytes min22 = ArchiveBytes().build();
  ASSERT_EQ(min22.size(), 22u);
  Bytes short21 = min22;
  short21.pop_back();
  Bytes noSignature(4096, 0x43);
  // The signature is inserted at index 554996, so its last byte is at index 554999. Extending the
  // file to 600000 bytes makes the limit the reason it is refused, not the end of the file.
  Bytes lateSignature(555000, 0);  // the signature's last byte is the 555,000th
  lateSignature.insert(lateSignature.begin() + 554996, {0x43, 0x58, 0x46, 0x1A});
  lateSignature.resize(600000, 0);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"21 bytes", short21},
      {"complete empty archive of 22 bytes", min22},
      {"no signature", noSignature},
      {"signature beyond the limit", lateSignature},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    ArchiveReader reader;
    const auto failure = OpenBytes(dir, c.bytes, reader);
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->code, FatalCode::NotAnArchive) << c.what;
    // A file refused as not an archive is never marked for deletion.
    EXPECT_FALSE(failure->deleteArchive) << c.what;
  }
}

TEST(OpenArchive, ReadsTheHeaderFields) {
  ArchiveBytes archive(1000, 4);
  archive.addStored("a", ToBytes("abc"));
  Bytes bytes = archive.build();
  // Index 1005 is 5 bytes into the header, and the reader reports that byte as reserved[0] without
  // judging its value.
  bytes[1000 + 5] = 0xA5;  // reserved bytes are carried, not judged
  ScratchDirectory dir;
  ArchiveReader reader;
  ASSERT_FALSE(OpenBytes(dir, bytes, reader));
  EXPECT_EQ(reader.archiveStart(), 1000u);
  EXPECT_EQ(reader.header().entryCount, 1u);
  // The directory offset is 3, not 1003: it counts from the archive's start.
  EXPECT_EQ(reader.header().directoryOffset, 3u);
  EXPECT_EQ(reader.header().method, 4);
  EXPECT_EQ(reader.header().reserved[0], 0xA5);
}

TEST(OpenArchive, RefusesAnotherVersion) {
  ArchiveBytes archive;
  archive.version = 0x76;
  archive.addEmpty("e");
  ScratchDirectory dir;
  ArchiveReader reader;
  const auto failure = OpenBytes(dir, archive.build(), reader);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FatalCode::OtherVersion);
}

TEST(OpenArchive, TriesTheCxfNameSecond) {
  ScratchDirectory dir;
  const Bytes bytes = EmptyArchiveAt(0, 4);
  WriteFile(dir / "data.cxf", bytes);
  {
    ArchiveReader reader;
    // Only "data.cxf" exists here, so the second name is opened.
    reader.OpenArchive(dir / "data");
    EXPECT_EQ(reader.archiveName(), dir / "data.cxf");
  }
  WriteFile(dir / "data", EmptyArchiveAt(7, 4));
  {
    ArchiveReader reader;
    reader.OpenArchive(dir / "data");
    EXPECT_EQ(reader.archiveName(), dir / "data");
    // Once "data" exists, it is tried first and wins; start 7 shows which file was read.
    EXPECT_EQ(reader.archiveStart(), 7u);
  }
  // A name that already ends in .cxf, in any case, has no second name.
  const struct {
    const char* name;
    std::optional<FatalCode> failure;
  } cases[] = {{"OTHER.CXF", FatalCode::CannotOpenArchive},
               {"missing", FatalCode::CannotOpenArchive},
               {"x", FatalCode::CannotOpenArchive}};
  // "OTHER.CXF.cxf" exists, yet opening "OTHER.CXF" still fails, because a name already ending in
  // .cxf never gets the suffix added.
  WriteFile(dir / "OTHER.CXF.cxf", bytes);
  for (const auto& c : cases) {
    ArchiveReader reader;
    const auto failure = CatchFatal([&] { reader.OpenArchive(dir / c.name); });
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->code, *c.failure) << c.name;
  }
}

}  // namespace
}  // namespace vd::test
