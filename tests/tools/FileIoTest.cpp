#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <sstream>

#include "embed/PayloadInfo.h"
#include "files/FileIo.h"
#include "payload/PayloadEmbedding.h"
#include "support/Files.h"
#include "support/PosixOnly.h"
#include "support/ScratchMount.h"

namespace vd::dialumdb {
namespace {

using vd::test::ScratchDirectory;

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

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
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.vdb", "b.vdb"}));

  // Every file is written out, but the first cannot take its name: a folder holds it.
  dir.Write("c.vdb/kept", "");
  EXPECT_THROW(WriteFilesTogether({{dir.path() / "c.vdb", "new c"}, {dir.path() / "a.vdb", "x"}}),
               std::runtime_error);
  EXPECT_EQ(ReadTextFile(dir.path() / "a.vdb"), "new a");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.vdb", "b.vdb", "c.vdb"}));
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

#ifndef _WIN32
// The new set takes each old file's rights (a database kept private stays private); a new file
// gets what the umask gives.
TEST(WriteFilesTogether, KeepsTheRightsOfTheFilesItReplaces) {
  ScratchDirectory dir;
  dir.Write("org.vdb", "old");
  dir.Write("flat.vdb", "old");
  ASSERT_EQ(::chmod((dir.path() / "org.vdb").c_str(), 0600), 0);
  ASSERT_EQ(::chmod((dir.path() / "flat.vdb").c_str(), 0640), 0);
  const mode_t umask = ::umask(022);
  WriteFilesTogether({{dir.path() / "org.vdb", "new"},
                      {dir.path() / "flat.vdb", "new"},
                      {dir.path() / "indices.vdb", "new"}});
  ::umask(umask);
  const auto mode = [&](const char* name) {
    struct stat status {};
    EXPECT_EQ(::stat((dir.path() / name).c_str(), &status), 0);
    return status.st_mode & 07777;
  };
  EXPECT_EQ(mode("org.vdb"), 0600u);
  EXPECT_EQ(mode("flat.vdb"), 0640u);
  EXPECT_EQ(mode("indices.vdb"), 0644u);
}

// A rename that fails after others succeeded says which files are new and which are old.
TEST(WriteFilesTogether, ARenameFailingPartWayNamesWhatWasReplaced) {
  ScratchDirectory dir;
  dir.Write("indices.vdb", "old");
  dir.Write("org.vdb/in the way", "a folder where a file should be");
  try {
    WriteFilesTogether({{dir.path() / "indices.vdb", "new"}, {dir.path() / "org.vdb", "new"}});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("cannot replace " + (dir.path() / "org.vdb").string()),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("already replaced by the new set: " +
                           (dir.path() / "indices.vdb").string() + ";"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"indices.vdb", "org.vdb"}));
}

// On a disk too small for the new set, every file is written out before the first rename: the
// failure leaves the whole old set and no temporary, and names the reason.
TEST(WriteFilesTogether, AFullDiskLeavesTheWholeOldSet) {
  if (const std::string why = vd::test::WhyMountingIsSkipped(); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory dir;
  const auto disk = dir.path() / "disk";
  std::filesystem::create_directory(disk);
  const vd::test::ScratchMount mount(disk, "size=512k");
  ASSERT_TRUE(mount.mounted()) << mount.error();
  const std::vector<std::string> names = {"indices.vdb", "flat.vdb", "org.vdb"};
  for (const std::string& name : names) dir.Write("disk/" + name, std::string(100'000, 'o'));
  // Each smaller than what a pending file keeps in its buffer.
  std::vector<FileToWrite> set;
  for (const std::string& name : names) set.push_back({disk / name, std::string(200'000, 'n')});
  try {
    WriteFilesTogether(set);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos)
        << error.what();
  }
  for (const std::string& name : names) {
    EXPECT_EQ(ReadTextFile(disk / name), std::string(100'000, 'o')) << name;
  }
  EXPECT_EQ(Names(disk), (std::vector<std::string>{"flat.vdb", "indices.vdb", "org.vdb"}));
}

// A FIFO or a device named as the program is refused at once, neither waited on nor read into
// memory without end.
TEST(ProgramInputs, AreOpenedLikeEveryInput) {
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
  for (const char* name : {"fifo", "zero"}) {
    const std::string program = (dir.path() / name).string();
    std::ostringstream out;
    try {
      PrintPayloadInfo(program, out);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
          << error.what();
    }
    try {
      EmbedPayload(program, std::vector<std::uint8_t>(64, 0));
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
          << error.what();
    }
  }
}
#endif

}  // namespace
}  // namespace vd::dialumdb
