// Extraction on a file system that others share: what is at an entry's place, a directory swapped
// for a link while the run goes on, names that are no file, archives that declare more than there
// is room for, and what the run tells the terminal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "common/FatalError.h"
#include "platform/SystemErrors.h"
#include "support/ArchiveTestSupport.h"
#include "support/BombArchives.h"
#include "support/PosixOnly.h"
#include "support/ScratchMount.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kStampSeconds = 1623752430;  // 2021-06-15 10:20:30, the RawEntry default

struct Outcome {
  ExtractionResult result;
  std::string progress;
  std::string problems;
};

Outcome Extract(const Bytes& archive, const ScratchDirectory& dir, ReaderOptions options = {},
                bool keepPaths = true) {
  WriteFile(dir / "a.cxf", archive);
  Outcome outcome;
  options.output.progress = [&](std::string_view text) { outcome.progress += text; };
  options.output.problem = [&](std::string_view line) {
    outcome.problems += line;
    outcome.problems += '\n';
  };
  ArchiveReader reader(std::move(options));
  reader.OpenArchive(dir / "a.cxf");
  reader.AddSelection("*");
  reader.ReadDirectory();
  outcome.result = reader.ExtractSelected(dir / "out", true, keepPaths);
  return outcome;
}

#ifndef _WIN32
bool IsFifo(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}
#endif

// Whatever is at an entry's place is replaced by a new file or refused by name; nothing is ever
// written through it, and the entries after it are still extracted.
TEST(SafeExtraction, WhatIsAtTheTargetIsReplacedOrRefusedNeverWrittenThrough) {
  VD_POSIX_ONLY("FIFOs and symbolic links at the target");
#ifndef _WIN32
  const struct {
    const char* shape;
    std::function<void(const fs::path& target, const fs::path& victim)> plant;
    const char* refusal;  // null: replaced
  } cases[] = {
      {"FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); },
       "is not a regular file (a FIFO, a device or a socket)"},
      {"hard link to a file outside",
       [](const fs::path& t, const fs::path& v) { fs::create_hard_link(v, t); }, nullptr},
      {"symbolic link to a file outside",
       [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); },
       "is a symbolic link, not followed"},
      {"directory", [](const fs::path& t, const fs::path&) { fs::create_directory(t); },
       "is a directory"},
      {"read-only file",
       [](const fs::path& t, const fs::path&) {
         WriteFile(t, ToBytes("old"));
         fs::permissions(t, fs::perms::owner_read);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    ScratchDirectory dir;
    ScratchDirectory outside;
    WriteFile(outside / "victim", ToBytes("untouched"));
    fs::create_directories(dir / "out");
    c.plant(dir / "out" / "f", outside / "victim");
    ArchiveBytes archive;
    archive.addStored("f", ToBytes("new"));
    archive.addStored("after", ToBytes("later"));
    const Outcome outcome = Extract(archive.build(), dir);
    EXPECT_EQ(ReadFile(outside / "victim"), ToBytes("untouched"));
    EXPECT_EQ(ReadFile(dir / "out" / "after"), ToBytes("later"));
    if (c.refusal != nullptr) {
      EXPECT_EQ(outcome.result.refusedNames, 1u);
      EXPECT_EQ(outcome.problems,
                "Not written, " + (dir / "out" / "f").string() + " " + c.refusal + ": f\n");
      EXPECT_EQ(IsFifo(dir / "out" / "f"), std::string_view(c.shape) == "FIFO");
    } else {
      EXPECT_EQ(outcome.result.refusedNames, 0u);
      EXPECT_EQ(ReadFile(dir / "out" / "f"), ToBytes("new"));
    }
  }
#endif
}

// Writing into a device node is what a FIFO row cannot show; making one needs root.
TEST(SafeExtraction, CharacterDeviceAtTheTargetIsRefused) {
  VD_POSIX_ONLY("device nodes");
#ifndef _WIN32
  ScratchDirectory dir;
  fs::create_directories(dir / "out");
  if (::mknod((dir / "out" / "f").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root (CI runs as root)";
  }
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("new"));
  archive.addStored("after", ToBytes("later"));
  const Outcome outcome = Extract(archive.build(), dir);
  EXPECT_EQ(outcome.result.refusedNames, 1u);
  EXPECT_NE(outcome.problems.find("is not a regular file"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::lstat((dir / "out" / "f").c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(ReadFile(dir / "out" / "after"), ToBytes("later"));
#endif
}

// Another process swaps the directory being filled for a link to a folder outside, again and
// again, while thousands of entries go into it. Not one file may land outside.
TEST(SafeExtraction, DirectorySwappedForALinkDuringTheRunSendsNothingOutside) {
  VD_POSIX_ONLY("symbolic links swapped in with renameat2");
#ifndef _WIN32
#ifdef VD_SANITIZED_BUILD
  constexpr int kEntries = 1000;
#else
  constexpr int kEntries = 2000;
#endif
  constexpr int kMaxSwaps = 10000;
  ScratchDirectory dir;
  ScratchDirectory outside;
  ArchiveBytes archive;
  for (int i = 0; i < kEntries; ++i) archive.addStored("sub\\f" + std::to_string(i), ToBytes("x"));
  fs::create_directories(dir / "out" / "sub");
  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  fs::create_directory_symlink(outside.path(), dir / "out" / "link");
  // Each swap exchanges the directory and the link in one step, and back.
  std::thread swapper([&] {
    const fs::path sub = dir / "out" / "sub";
    const fs::path link = dir / "out" / "link";
    while (swaps < kMaxSwaps && !done) {
      if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) break;
      std::this_thread::yield();
      ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
      ++swaps;
      std::this_thread::yield();
    }
  });
  // Runs again over the same folder until the swaps are done (or, on a crowded machine, for a
  // bounded number of rounds); files already there are replaced.
  std::uint64_t refused = 0;
  const Bytes bytes = archive.build();
  for (int round = 0; round < 60 && swaps < kMaxSwaps; ++round) {
    refused += Extract(bytes, dir).result.refusedNames;
  }
  done = true;
  swapper.join();
  ::testing::Test::RecordProperty("swaps", swaps.load());
  ::testing::Test::RecordProperty("refused", static_cast<int>(refused));
  EXPECT_GT(refused, 0u);  // the link was met, and refused
  EXPECT_EQ(Tree(outside.path()), std::vector<std::string>{});
#endif
}

// A name that is no file (".", nothing, a folder's name with paths dropped) is skipped like an
// unsafe one; the run goes on.
TEST(SafeExtraction, EntriesThatNameNoFileAreSkipped) {
  const struct {
    std::string name;
    bool keepPaths;
  } cases[] = {
      {".", true}, {"", true}, {"sub\\", false}, {"sub\\.", false}, {".\\.\\", true}, {"/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + (c.keepPaths ? " (paths kept)" : " (paths dropped)"));
    ScratchDirectory dir;
    ArchiveBytes archive;
    archive.addStored(c.name, ToBytes("odd"));
    archive.addStored("after", ToBytes("later"));
    const Outcome outcome = Extract(archive.build(), dir, {}, c.keepPaths);
    EXPECT_EQ(outcome.result.refusedNames, 1u);
    EXPECT_EQ(outcome.problems, "Not written, it names no file: " + c.name + "\n");
    EXPECT_EQ(Tree(dir / "out"), std::vector<std::string>{"f after 5"});
  }
}

// A name the file system will not take ends that entry alone; the run goes on and says so.
TEST(SafeExtraction, ANameTheFileSystemRefusesSkipsOnlyThatEntry) {
  const std::string tooLong(300, 'n');
  for (const std::string& name : {tooLong, "sub\\" + tooLong, tooLong + "\\f"}) {
    SCOPED_TRACE(name.size());
    ScratchDirectory dir;
    ArchiveBytes archive;
    archive.addStored(name, ToBytes("long"));
    archive.addStored("after", ToBytes("later"));
    const Outcome outcome = Extract(archive.build(), dir);
    EXPECT_EQ(outcome.result.refusedNames, 1u);
    EXPECT_EQ(outcome.problems.rfind("Not written, ", 0), 0u) << outcome.problems;
#ifndef _WIN32
    // Windows gives its own reason for a name beyond its limit.
    EXPECT_NE(outcome.problems.find("File name too long"), std::string::npos) << outcome.problems;
#endif
    EXPECT_EQ(ReadFile(dir / "out" / "after"), ToBytes("later"));
  }
}

#ifndef _WIN32
// In a shared folder with the sticky bit (like /tmp), another user's file cannot be replaced:
// that entry is refused and the rest are written.
TEST(SafeExtraction, AnotherUsersFileInAStickyFolderSkipsOnlyThatEntry) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a file for another user";
  ScratchDirectory dir;
  ::chmod(dir.path().c_str(), 0755);
  fs::create_directories(dir / "out");
  ASSERT_EQ(::chmod((dir / "out").c_str(), 01777), 0);
  WriteFile(dir / "out" / "f", ToBytes("theirs"));
  ASSERT_EQ(::chown((dir / "out" / "f").c_str(), 4242, 4242), 0);
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("new"));
  archive.addStored("after", ToBytes("later"));
  WriteFile(dir / "a.cxf", archive.build());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    try {
      ReaderOptions options;
      std::string problems;
      options.output.problem = [&](std::string_view line) { problems += line; };
      ArchiveReader reader(std::move(options));
      reader.OpenArchive(dir / "a.cxf");
      reader.AddSelection("*");
      reader.ReadDirectory();
      const ExtractionResult result = reader.ExtractSelected(dir / "out", true, true);
      const bool said = problems.find("Operation not permitted") != std::string::npos;
      ::_exit(result.refusedNames == 1 && said ? 0 : 11);
    } catch (...) {
      ::_exit(12);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(dir / "out" / "f"), ToBytes("theirs"));
  EXPECT_EQ(ReadFile(dir / "out" / "after"), ToBytes("later"));
}
#endif

// Names reach the terminal with their control bytes escaped, in the progress lines and in the
// warnings alike.
TEST(SafeExtraction, ControlBytesOfNamesAreEscapedOnTheTerminal) {
  ScratchDirectory dir;
  ArchiveBytes archive;
  archive.addStored("..\\\x1B]0;owned\x07", ToBytes("x"));
  archive.addStored("\x1B[2Jclear", ToBytes("y"));
  const Outcome outcome = Extract(archive.build(), dir);
  const std::string outside =
      "Not written, its name leads outside the destination: ..\\\\033]0;owned\\a\n";
#ifdef _WIN32
  // Windows has no such file name: the entry is skipped, and named escaped all the same.
  EXPECT_EQ(
      outcome.problems,
      outside + "Not written, its name cannot be a file name on this system: \\033[2Jclear\n");
#else
  EXPECT_EQ(outcome.problems, outside);
  EXPECT_EQ(outcome.progress.find('\x1B'), std::string::npos);
  EXPECT_NE(outcome.progress.find("\\033[2Jclear"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "out" / "\x1B[2Jclear"), ToBytes("y"));  // the file keeps its name
#endif
}

// Each bomb is refused before anything is made, naming both figures, whether the limit is the
// room the destination has or the one the caller set.
TEST(SafeExtraction, ArchivesDeclaringMoreThanThereIsRoomForAreRefusedBeforeWriting) {
  constexpr std::uint64_t kRoom = 1 << 20;
  for (const BombArchive& bomb : BombArchives()) {
    for (const bool fromOption : {false, true}) {
      SCOPED_TRACE(bomb.shape + (fromOption ? " (limit set)" : " (free space)"));
      ScratchDirectory dir;
      FaultyFileSystem files;
      ReaderOptions options;
      if (fromOption) {
        options.outputLimit = kRoom;
      } else {
        files.space = kRoom;
        options.files = &files;
      }
      try {
        Extract(bomb.bytes, dir, std::move(options));
        ADD_FAILURE() << "not refused";
      } catch (const OutputLimitError& error) {
        EXPECT_EQ(error.declared(), bomb.declared);
        EXPECT_EQ(error.limit(), kRoom);
        const std::string text = error.what();
        EXPECT_NE(text.find(std::to_string(bomb.declared)), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(kRoom)), std::string::npos) << text;
      }
      EXPECT_FALSE(fs::exists(dir / "out"));
    }
  }
}

// The free space of a real, small file system; mounting one needs root.
class SmallFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyMountingIsSkipped(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(dir_ / "small");
    small_.emplace(dir_ / "small", "size=256k");
    ASSERT_TRUE(small_->mounted()) << small_->error();
  }
  ScratchDirectory dir_;
  std::optional<ScratchMount> small_;
};

TEST_F(SmallFileSystem, BombsAreRefusedForWantOfRoom) {
  for (const BombArchive& bomb : BombArchives()) {
    SCOPED_TRACE(bomb.shape);
    WriteFile(dir_ / "a.cxf", bomb.bytes);
    CapturingReader run;
    run.reader.OpenArchive(dir_ / "a.cxf");
    run.reader.AddSelection("*");
    run.reader.ReadDirectory();
    EXPECT_THROW(run.reader.ExtractSelected(dir_ / "small" / "out", true, true), OutputLimitError);
    EXPECT_FALSE(fs::exists(dir_ / "small" / "out"));
  }
}

// A full disk ends the run with the file and the system's reason after the format's message,
// and leaves no half-written file under the entry's name.
TEST_F(SmallFileSystem, FullDiskNamesTheFileAndTheReason) {
  ArchiveBytes archive;
  archive.addStored("fits", ToBytes("small"));
  archive.addStored("big.bin", Bytes(1 << 20, 0x42));
  WriteFile(dir_ / "a.cxf", archive.build());
  ReaderOptions options;
  options.outputLimit = ~std::uint64_t{0};  // past the room check, to meet the disk's own limit
  ArchiveReader reader(std::move(options));
  reader.OpenArchive(dir_ / "a.cxf");
  reader.AddSelection("*");
  reader.ReadDirectory();
  const fs::path out = dir_ / "small" / "out";
  try {
    reader.ExtractSelected(out, true, true);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()),
              "I/O error: " + (out / "big.bin").string() + ": No space left on device");
  }
  EXPECT_EQ(Tree(out), std::vector<std::string>{"f fits 5"});
}

// A destination that cannot be a directory is named with the reason.
TEST(SafeExtraction, DestinationThatIsAFileIsNamedWithTheReason) {
  ScratchDirectory dir;
  WriteFile(dir / "out", ToBytes("a file"));
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("x"));
  try {
    Extract(archive.build(), dir);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
#ifdef _WIN32
    const std::string reason = vd::SystemError(267).message();  // ERROR_DIRECTORY
#else
    const std::string reason = "Not a directory";
#endif
    EXPECT_EQ(std::string(error.what()), "I/O error: " + (dir / "out").string() + ": " + reason);
  }
}

// A directory's time is set after its contents are written, so that writing them does not undo it.
TEST(SafeExtraction, DirectoriesKeepTheirStoredTimes) {
  ScratchDirectory dir;
  ArchiveBytes archive;
  archive.addDirectory("d");
  archive.addDirectory("d\\e");
  archive.entries().back().fatDate = 0x2821;  // 2000-01-01
  archive.entries().back().fatTime = 0;
  archive.addStored("d\\x", ToBytes("x"));
  archive.addStored("d\\e\\y", ToBytes("y"));
  archive.addStoredGroup({{"d\\g1", ToBytes("1")}, {"d\\e\\g2", ToBytes("2")}});
  Extract(archive.build(), dir);
  const auto seconds = [](const fs::path& path) {
    const auto stamp = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    return std::chrono::floor<std::chrono::seconds>(stamp).time_since_epoch().count();
  };
  EXPECT_EQ(seconds(dir / "out" / "d"), kStampSeconds);
  EXPECT_EQ(seconds(dir / "out" / "d" / "e"), 946684800);
  EXPECT_EQ(seconds(dir / "out" / "d" / "x"), kStampSeconds);
}

// Keeping leaves every existing thing as it is, counts it, and still writes what is new.
TEST(SafeExtraction, KeepingExistingFilesCountsThem) {
  ScratchDirectory dir;
  fs::create_directories(dir / "out" / "sub");
  WriteFile(dir / "out" / "f", ToBytes("old"));
  WriteFile(dir / "out" / "sub" / "g", ToBytes("old too"));
  ArchiveBytes archive;
  archive.addStored("f", ToBytes("new"));
  archive.addStored("sub\\g", ToBytes("new"));
  archive.addStored("sub\\h", ToBytes("fresh"));
  ReaderOptions options;
  options.keepExisting = true;
  const Outcome outcome = Extract(archive.build(), dir, std::move(options));
  EXPECT_EQ(outcome.result.kept, 2u);
  EXPECT_EQ(outcome.result.refusedNames, 0u);
  EXPECT_EQ(ReadFile(dir / "out" / "f"), ToBytes("old"));
  EXPECT_EQ(ReadFile(dir / "out" / "sub" / "g"), ToBytes("old too"));
  EXPECT_EQ(ReadFile(dir / "out" / "sub" / "h"), ToBytes("fresh"));
  EXPECT_NE(outcome.progress.find("\nKept 2 existing file(s).\nDecompressed 3 file(s) in "),
            std::string::npos)
      << outcome.progress;
}

}  // namespace
}  // namespace vd::test
