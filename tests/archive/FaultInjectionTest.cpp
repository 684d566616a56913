// Failures of the disk that a test cannot cause for real, made by the faulty file layer.
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "archive/ArchiveWriter.h"
#include "common/FatalError.h"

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
