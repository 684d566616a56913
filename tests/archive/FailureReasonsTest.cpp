// Every failure of the file layer reaches the caller with the system's own reason, not a reason
// guessed afterwards. The system is made to refuse one kind of call in a child process (a seccomp
// filter answers it with an error), because a root-run suite cannot be refused by permissions.
#include <gtest/gtest.h>

#include "support/PosixOnly.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "archive/ArchiveReader.h"
#include "common/FatalError.h"
#include "platform/FileSystem.h"
#include "support/Files.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// Runs `check` in a child whose calls in `refused` fail with `code`; true when the child's check
// held. Nothing the child does reaches the test's own process.
bool HoldsWhileRefused(std::initializer_list<long> refused, int code,
                       const std::function<bool()>& check) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const long call : refused) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
    program.push_back(
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(code)));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};

  const pid_t child = ::fork();
  if (child == 0) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      ::_exit(2);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the filter could not be installed";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that cannot be made gives the reason it could not be made (a parent without write
// permission), not the "No such file or directory" of the open that follows.
TEST(FailureReasons, FolderThatCannotBeMadeSaysWhy) {
  ScratchDirectory dir;
  const fs::path wanted = dir / "locked" / "sub" / "out";
  const auto madeAndOpened = [&] {
    std::error_code error;
    const auto folder = LocalFileSystem().openDirectory(wanted, true, error);
    return !folder && error == std::errc::permission_denied;
  };
#ifdef SYS_mkdir
  EXPECT_TRUE(HoldsWhileRefused({SYS_mkdirat, SYS_mkdir}, EACCES, madeAndOpened));
#else
  EXPECT_TRUE(HoldsWhileRefused({SYS_mkdirat}, EACCES, madeAndOpened));
#endif
}

// An archive that exists but may not be read: the reader says so itself, with the system's
// reason, so that no tool has to guess it afterwards.
TEST(FailureReasons, ArchiveThatCannotBeOpenedSaysWhy) {
  ScratchDirectory dir;
  WriteText(dir / "t.cxf", "not read anyway");
  const fs::path archive = dir / "t.cxf";
  EXPECT_TRUE(HoldsWhileRefused({SYS_openat}, EACCES, [&] {
    try {
      ArchiveReader reader;
      reader.OpenArchive(archive);
    } catch (const FatalError& error) {
      return error.code() == FatalCode::CannotOpenArchive &&
             error.explanation().ends_with("t.cxf: Permission denied");
    }
    return false;
  }));
  // A name that is not there at all, neither as given nor with ".cxf".
  try {
    ArchiveReader reader;
    reader.OpenArchive(dir / "absent");
    ADD_FAILURE() << "opened a missing archive";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), FatalCode::CannotOpenArchive);
    EXPECT_TRUE(error.explanation().ends_with("absent: No such file or directory"))
        << error.explanation();
  }
}

// A date that cannot be set on a written file fails the write, as everywhere else: an extracted
// entry whose date silently stayed "now" would pass for the archived one.
TEST(FailureReasons, DateThatCannotBeSetFailsTheWrite) {
  ScratchDirectory dir;
  EXPECT_TRUE(HoldsWhileRefused({SYS_utimensat}, EPERM, [&] {
    std::error_code error;
    const auto folder = LocalFileSystem().openDirectory(dir.path(), false, error);
    if (!folder) return false;
    const auto file = folder->createFile("dated", error);
    if (!file) return false;
    const std::uint8_t byte = 'x';
    if (!file->write(&byte, 1)) return false;
    FileStamp stamp;
    stamp.modified = 315532800;  // 1980-01-01
    return !file->commit(stamp) && file->lastError() == std::errc::operation_not_permitted &&
           !fs::exists(dir / "dated");
  }));
  EXPECT_TRUE(Tree(dir.path()).empty()) << "the failed write left a temporary behind";
}

}  // namespace
}  // namespace vd::test

#endif
