// Failures of the disk that a test cannot cause for real, made by the faulty file layer.
#include <gtest/gtest.h>

#include "archive/ArchiveWriter.h"
#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

struct Fault {
  const char* what;
  std::function<void(FaultyFileSystem&)> arm;
  const char* pattern;
  FatalCode code;
  bool deleteArchive;
};

TEST(FaultInjection, ExtractionFailuresTakeTheirExits) {
  ArchiveBytes archive;
  archive.addStored("sub\\stored.bin", Bytes(600000, 7));  // three copy chunks
  archive.addStoredGroup({{"g1", Bytes(10, 1)}, {"g2", Bytes(400000, 2)}});
  const Fault faults[] = {
      {"output cannot be created", [](FaultyFileSystem& f) { f.failCreate = true; }, "*",
       FatalCode::IoError, false},
      {"directory cannot be made", [](FaultyFileSystem& f) { f.failDirectory = true; }, "*",
       FatalCode::IoError, false},
      {"disk full in a stored copy", [](FaultyFileSystem& f) { f.writeLimit = 300000; },
       "sub\\stored.bin", FatalCode::IoError, true},
      {"disk full in a group member", [](FaultyFileSystem& f) { f.writeLimit = 300000; }, "g2",
       FatalCode::IoError, false},
      {"data lost on close", [](FaultyFileSystem& f) { f.failClose = true; }, "g1",
       FatalCode::IoError, false},
  };
  for (const Fault& fault : faults) {
    ScratchDirectory dir;
    WriteFile(dir / "a.cxf", archive.build());
    FaultyFileSystem files;
    fault.arm(files);
    CapturingReader run(&files, true);
    const auto failure = CatchFatal([&] {
      run.reader.OpenArchive(dir / "a.cxf");
      run.reader.AddSelection(fault.pattern);
      run.reader.ReadDirectory();
      run.reader.ExtractSelected(dir / "out", true, true);
    });
    ASSERT_TRUE(failure) << fault.what;
    EXPECT_EQ(failure->code, fault.code) << fault.what;
    EXPECT_EQ(failure->deleteArchive, fault.deleteArchive) << fault.what;
    EXPECT_EQ(fs::exists(dir / "a.cxf"), !fault.deleteArchive) << fault.what;
  }
}

// The format's "I/O error" stays bare; beside it goes which file failed and the system's reason,
// kept from the moment of the failure.
TEST(FaultInjection, BareIoErrorsNameTheFileAndTheReason) {
  ArchiveBytes archive;
  archive.addStored("f", Bytes(1000, 5));
  const Bytes whole = archive.build();
  Bytes cut = whole;
  cut[16] = 0x7F;  // the directory far beyond the end of the file
  const struct {
    const char* what;
    Bytes bytes;
    std::function<void(FaultyFileSystem&)> arm;
    std::string reason;
    bool deleteArchive;
    bool folderMade;
  } cases[] = {
      {"a bad sector in the data", whole,
       [](FaultyFileSystem& f) {
         f.badSector = {{100, 200}};
       },
       ": " + std::make_error_code(std::errc::io_error).message(), true, true},
      {"a cut archive", cut, [](FaultyFileSystem&) {},
       ": the file ends at byte " + std::to_string(cut.size()) +
           ", before what the archive declares: it is cut off or damaged",
       false, false},
      // The room of a folder still to be made is that of its nearest parent, which a read-only or
      // pseudo file system gives as 0: the folder's own failure is what the user must hear.
      {"a destination that cannot be made", whole,
       [](FaultyFileSystem& f) {
         f.space = 0;
         f.failDirectory = true;
       },
       "out: the folder cannot be made: ", false, false},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteFile(dir / "a.cxf", c.bytes);
    FaultyFileSystem files;
    c.arm(files);
    CapturingReader run(&files);
    const auto failure = CatchFatal([&] {
      run.reader.OpenArchive(dir / "a.cxf");
      run.reader.AddSelection("*");
      run.reader.ReadDirectory();
      run.reader.ExtractSelected(dir / "out", true, true);
    });
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->message, "I/O error") << c.what;
    EXPECT_EQ(failure->deleteArchive, c.deleteArchive) << c.what;
    EXPECT_NE(failure->explanation.find(c.reason), std::string::npos)
        << c.what << ": " << failure->explanation;
    EXPECT_EQ(fs::exists(dir / "out"), c.folderMade) << c.what;
  }
}

// Test mode writes nothing, so a disk that refuses every write does not matter to it.
TEST(FaultInjection, TestModeNeedsNoDisk) {
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("data"));
  ScratchDirectory dir;
  WriteFile(dir / "a.cxf", archive.build());
  FaultyFileSystem files;
  files.failCreate = true;
  files.failDirectory = true;
  files.writeLimit = 0;
  ArchiveReader reader(
      ReaderOptions{&files, {}, ConsoleEncoding::Utf8, false, false, std::nullopt});
  reader.OpenArchive(dir / "a.cxf");
  reader.AddSelection("*");
  reader.ReadDirectory();
  EXPECT_EQ(reader.ExtractSelected(dir / "out", false, true).crcFailures, 0u);
}

TEST(FaultInjection, WriterReportsFailedWrites) {
  std::vector<ArchiveItem> items(1);
  items[0].name = "f";
  items[0].content = [] { return Bytes(5000, 3); };
  const struct {
    const char* what;
    std::function<void(FaultyFileSystem&)> arm;
  } faults[] = {
      {"disk full", [](FaultyFileSystem& f) { f.writeLimit = 1000; }},
      {"header cannot be patched", [](FaultyFileSystem& f) { f.failPatch = true; }},
  };
  for (const auto& fault : faults) {
    ScratchDirectory dir;
    FaultyFileSystem files;
    fault.arm(files);
    std::unique_ptr<InPlaceOutputFile> out = files.createForWriting(dir / "a.cxf");
    ASSERT_TRUE(out);
    EXPECT_THROW(WriteArchive(*out, items, {0, false}), ArchiveWriteError) << fault.what;
  }
}

}  // namespace
}  // namespace vd::test
