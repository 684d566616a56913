#include <gtest/gtest.h>

#include "FileIo.h"
#include "ScratchDirectory.h"

namespace vd::dialumdb {
namespace {

using testing::ScratchDirectory;

TEST(WriteFilesTogether, ReplacesAllOrNone) {
  ScratchDirectory dir;
  dir.Write("a.vdb", "old a");
  dir.Write("b.vdb", "old b");
  WriteFilesTogether({{dir.path() / "a.vdb", "new a"}, {dir.path() / "b.vdb", "new b"}});
  EXPECT_EQ(ReadTextFile(dir.path() / "a.vdb"), "new a");
  EXPECT_EQ(ReadTextFile(dir.path() / "b.vdb"), "new b");

  // The second file cannot be created: its folder does not exist.
  EXPECT_THROW(WriteFilesTogether({{dir.path() / "a.vdb", "newer a"},
                                   {dir.path() / "missing" / "b.vdb", "newer b"}}),
               std::runtime_error);
  EXPECT_EQ(ReadTextFile(dir.path() / "a.vdb"), "new a");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.vdb.tmp"));
}

TEST(ReadWholeFile, NamesTheFileItCannotRead) {
  ScratchDirectory dir;
  try {
    ReadWholeFile(dir.path() / "absent.vdb");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("absent.vdb"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vd::dialumdb
