// Choosing entries by pattern and by list files.
#include <gtest/gtest.h>

#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// An open archive whose directory holds the given names (all empty entries).
class Selection : public ::testing::Test {
 protected:
  void open(const std::vector<std::string>& names) {
    ArchiveBytes archive;
    for (const std::string& name : names) archive.addEmpty(name);
    // A new file each time: the reader still holds the last one open, which Windows will not
    // let anyone overwrite.
    const fs::path file = dir_ / ("a" + std::to_string(opened_++) + ".cxf");
    WriteFile(file, archive.build());
    reader_.OpenArchive(file);
    reader_.ReadDirectory();
  }
  std::vector<std::string> selected() const {
    std::vector<std::string> names;
    for (const ArchiveEntry& e : reader_.entries()) {
      if (reader_.IsSelected(e)) names.push_back(e.name);
    }
    return names;
  }

  ScratchDirectory dir_;
  ArchiveReader reader_;
  int opened_ = 0;
};

TEST_F(Selection, PatternsMatchTheWholeStoredName) {
  const std::vector<std::string> names = {"flat.vdb",     "FLAT.VDB", "flat.vdb.bak",
                                          "sub\\org.vdb", "a",        "ab"};
  const struct {
    std::vector<std::string> patterns;
    std::vector<std::string> expected;
  } cases[] = {
      {{"*.vdb"}, {"flat.vdb", "sub\\org.vdb"}},
      {{"?"}, {"a"}},
      {{"a?"}, {"ab"}},
      {{"sub\\*"}, {"sub\\org.vdb"}},
      {{"*"}, names},
      {{"FLAT.VDB", "a"}, {"FLAT.VDB", "a"}},
      {{}, {}},
      {{"org.vdb"}, {}},
  };
  for (const auto& c : cases) {
    open(names);
    for (const std::string& p : c.patterns) reader_.AddSelection(p);
    EXPECT_EQ(selected(), c.expected) << ::testing::PrintToString(c.patterns);
  }
}

TEST_F(Selection, ListFilesAddTheirLinesMostRecentFirst) {
  WriteFile(dir_ / "nested.lst", ToBytes("deep"));
  // CR LF, an empty line, LF, a bare CR, a nested list, and a last line without a break.
  WriteFile(dir_ / "list.txt",
            ToBytes("one\r\n\r\ntwo\nthree\r@" + (dir_ / "nested.lst").string() + "\n\nfour"));
  open({"x"});
  reader_.AddSelection("first");
  reader_.AddSelection("@" + (dir_ / "list.txt").string());
  EXPECT_EQ(reader_.selection(),
            (std::vector<std::string>{"four", "deep", "three", "two", "one", "first"}));
}

// Lists are UTF-8 (a byte-order mark dropped) or, when they are not valid UTF-8, Windows-1251;
// either way the patterns are matched as the stored names are written, in Windows-1251.
TEST_F(Selection, ListFilesInEitherEncodingSelectTheSameNames) {
  const std::string stored = "\xF1\xEF\xF0\xE0\xE2\xEA\xE0";  // справка
  WriteFile(dir_ / "utf8.lst", ToBytes("\xEF\xBB\xBF"
                                       "справка\r\n"));
  WriteFile(dir_ / "cp1251.lst", ToBytes(stored + "\n"));
  for (const char* list : {"utf8.lst", "cp1251.lst"}) {
    open({stored, "other"});
    reader_.AddSelection("@" + (dir_ / list).string());
    EXPECT_EQ(selected(), std::vector<std::string>{stored}) << list;
  }
}

TEST_F(Selection, ReopeningForgetsTheSelection) {
  open({"x"});
  reader_.AddSelection("*");
  open({"x"});
  EXPECT_TRUE(reader_.selection().empty());
  EXPECT_TRUE(selected().empty());
}

// A list that names itself, however indirectly, ends at a fixed depth instead of recursing until
// the stack runs out.
TEST(SelectionLists, UnreadableOrCircularListsFail) {
  ScratchDirectory dir;
  WriteFile(dir / "self.lst", ToBytes("a\n@" + (dir / "self.lst").string() + "\n"));
  WriteFile(dir / "ping.lst", ToBytes("@" + (dir / "pong.lst").string()));
  WriteFile(dir / "pong.lst", ToBytes("@" + (dir / "ping.lst").string()));
  fs::create_directory(dir / "folder.lst");
  const std::string lists[] = {"missing.lst", "self.lst", "ping.lst", "folder.lst"};
  for (const std::string& list : lists) {
    ArchiveBytes archive;
    archive.addEmpty("e");
    WriteFile(dir / "a.cxf", archive.build());
    for (const bool deleteOnFatal : {false, true}) {
      CapturingReader run(nullptr, deleteOnFatal);
      run.reader.OpenArchive(dir / "a.cxf");
      const auto failure =
          CatchFatal([&] { run.reader.AddSelection("@" + (dir / list).string()); });
      ASSERT_TRUE(failure) << list;
      EXPECT_EQ(failure->code, FatalCode::IoError) << list;
      EXPECT_TRUE(failure->deleteArchive) << list;
      // Only an owner that wrote the archive itself lets the reader remove it.
      EXPECT_EQ(fs::exists(dir / "a.cxf"), !deleteOnFatal) << list;
    }
  }
}

}  // namespace
}  // namespace vd::test
