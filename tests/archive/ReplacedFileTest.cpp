// A file that takes the place of one the user keeps: it is private while it is written, and the
// replaced file's rights, owner and group go to it where the system allows, never a setuid bit for
// an owner it could not keep.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>

#include "platform/FileSystem.h"
#include "support/Files.h"
#include "support/PosixOnly.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

struct Rights {
  mode_t mode;
  uid_t owner;
  gid_t group;
};

Rights RightsOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return {status.st_mode & 07777, status.st_uid, status.st_gid};
}

// Writes "new" as `name` in `folder`, replacing what is there; the temporary's rights are taken
// while it is being written.
mode_t Replace(const fs::path& folder, const std::string& name, bool keepReplaced) {
  std::error_code error;
  std::unique_ptr<DirectoryHandle> directory =
      LocalFileSystem().openDirectory(folder, false, error);
  EXPECT_TRUE(directory) << error.message();
  std::unique_ptr<PendingFile> file = directory->createFile(name, error);
  EXPECT_TRUE(file) << error.message();
  const std::string bytes = "new";
  EXPECT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  const mode_t whileWritten = RightsOf(folder / file->temporaryName()).mode;
  FileStamp stamp;
  stamp.keepReplaced = keepReplaced;
  EXPECT_TRUE(file->commit(stamp)) << file->lastError().message();
  EXPECT_EQ(ReadText(folder / name), "new");
  return whileWritten;
}

class ReplacedFile : public ::testing::Test {
 protected:
  void SetUp() override { ::chmod(dir_.path().c_str(), 0777); }
  ScratchDirectory dir_;
};

TEST_F(ReplacedFile, KeepsTheRightsOfWhatItReplacesAndIsPrivateWhileWritten) {
  const mode_t umask = ::umask(022);
  struct Case {
    const char* name;
    mode_t old;         // 0: no file there
    bool keepReplaced;  // a user's file (an archive, a program) rather than an extracted entry
    mode_t expected;
  };
  const Case cases[] = {
      {"an archive made private", 0600, true, 0600},
      {"a program", 0750, true, 0750},
      {"read-only for all", 0444, true, 0444},
      {"a new file", 0, true, 0644},
      {"an extracted entry over an old file", 0600, false, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "target";
    fs::remove(path);
    if (c.old != 0) {
      WriteText(path, "old");
      ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
    }
    EXPECT_EQ(Replace(dir_.path(), "target", c.keepReplaced), 0600u);
    EXPECT_EQ(RightsOf(path).mode, c.expected);
  }
  ::umask(umask);
}

// Keeping what exists holds to the last moment: a file made at the name after the check and
// before the rename stays, and the new one goes.
TEST_F(ReplacedFile, KeepingExistingNeverReplacesAFileMadeInBetween) {
  std::error_code error;
  std::unique_ptr<DirectoryHandle> directory =
      LocalFileSystem().openDirectory(dir_.path(), false, error);
  ASSERT_TRUE(directory);
  std::unique_ptr<PendingFile> file = directory->createFile("target", error);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>("new"), 3));
  WriteText(dir_ / "target", "made in between");
  FileStamp stamp;
  stamp.keepExisting = true;
  EXPECT_FALSE(file->commit(stamp));
  EXPECT_EQ(file->lastError(), std::errc::file_exists);
  file.reset();
  EXPECT_EQ(ReadText(dir_ / "target"), "made in between");
  EXPECT_EQ(Tree(dir_.path()), std::vector<std::string>{"f target 15"});
}

// The owner and the group come across when root replaces another user's file, setuid included:
// the file is still that user's program, not one that runs as root.
TEST_F(ReplacedFile, RootKeepsAUsersOwnershipAndItsSetuidProgramStaysTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files for another user";
  const fs::path path = dir_ / "program";
  WriteText(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(path.c_str(), 04755), 0);
  Replace(dir_.path(), "program", true);
  const Rights rights = RightsOf(path);
  EXPECT_EQ(rights.owner, 4242u);
  EXPECT_EQ(rights.group, 4343u);
  EXPECT_EQ(rights.mode, 04755u);
}

// A user replacing root's setuid program in a folder open to all gets a file of their own, and
// the setuid, setgid and sticky bits go: another user's power is never lent to it.
TEST_F(ReplacedFile, AnOwnerThatCannotBeKeptTakesTheSpecialBitsAlong) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user cannot own";
  const fs::path path = dir_ / "program";
  WriteText(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 07755), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As nobody: the test framework must not run on in the child.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    Replace(dir_.path(), "program", true);
    ::_exit(::testing::Test::HasFailure() ? 11 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const Rights rights = RightsOf(path);
  EXPECT_EQ(rights.owner, 65534u);
  EXPECT_EQ(rights.mode, 0755u);
}

#endif

}  // namespace
}  // namespace vd::test
