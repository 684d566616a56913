#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "FileIo.h"
#include "ScratchDirectory.h"
#include "support/PosixOnly.h"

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
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.vdb", "b.vdb"}));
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

// What stands where a table should be is named with the system's reason, and nothing blocks.
TEST(ReadWholeFile, RefusesWhatIsNotARegularFileWithItsReason) {
#ifdef _WIN32
  GTEST_SKIP() << "a FIFO and /dev/zero have no Windows counterpart";
#else
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "streets.csv");
  ASSERT_EQ(mkfifo((dir.path() / "fifo.csv").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.csv");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"streets.csv", "Is a directory"},
      {"fifo.csv", "not a regular file"},
      {"zero.csv", "not a regular file"},
      {"absent.csv", "No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      ReadWholeFile(dir.path() / c.name);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& error) {
      const std::string expected = (dir.path() / c.name).string() + ": " + c.reason;
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  }
#endif
}

// Another user who can write the folder plants links where the files will go (also at the fixed
// temporary names of older versions); the files they point at stay as they were.
TEST(WriteFilesTogether, NeverWritesThroughAPlantedLink) {
  VD_POSIX_ONLY("symbolic links made by a user");
  ScratchDirectory scratch;
  scratch.Write("elsewhere/victim", "precious");
  scratch.Write("elsewhere/other victim", "also precious");
  const auto dir = scratch.path() / "shared";
  std::filesystem::create_directory(dir);
  const auto victim = scratch.path() / "elsewhere" / "victim";
  const auto otherVictim = scratch.path() / "elsewhere" / "other victim";
  std::filesystem::create_symlink(victim, dir / "flat.vdb.tmp");
  std::filesystem::create_symlink(otherVictim, dir / "org.vdb");
  WriteFilesTogether({{dir / "flat.vdb", "flat"}, {dir / "org.vdb", "org"}});
  EXPECT_EQ(ReadTextFile(victim), "precious");
  EXPECT_EQ(ReadTextFile(otherVictim), "also precious");
  EXPECT_EQ(ReadTextFile(dir / "flat.vdb"), "flat");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "org.vdb"));
  EXPECT_EQ(ReadTextFile(dir / "org.vdb"), "org");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"flat.vdb", "flat.vdb.tmp", "org.vdb"}));
}

}  // namespace
}  // namespace vd::dialumdb
