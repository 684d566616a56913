// The archiver among other users' files: what it will not store and says so, links planted where
// it writes, temporaries that never outlive a run, files it keeps, and archives that declare more
// than there is room for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/BombArchives.h"
#include "support/Files.h"
#include "support/Locations.h"
#include "support/PosixOnly.h"
#include "support/Shell.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

#ifdef VD_HAS_CTXF

using test::ReadText;
using test::WriteText;

class ArchiverSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    VD_POSIX_ONLY("the runs are POSIX shell lines with FIFOs, links and signals");
    root_ = scratch_.emplace("vd-ctxf-safety").path();
    fs::create_directories(root_ / "src");
    WriteText(root_ / "src" / "good.txt", "good");
  }

  using Result = test::ShellResult;

  // Runs a shell line in the scratch folder with $CTXF naming the archiver.
  Result run(const std::string& line) {
    return test::RunShellIn(root_, "CTXF='" + test::Location("CTXF_PATH") + "' && " + line);
  }
  Result ctxf(const std::string& arguments) { return run("\"$CTXF\" " + arguments); }

  // Files a run of ours is writing, or left behind.
  std::vector<std::string> Temporaries(const fs::path& folder) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".partial")) found.push_back(name);
    }
    return found;
  }

  std::optional<test::ScratchDirectory> scratch_;
  fs::path root_;
};

// One problem input no longer stops the run: it is named with its reason, the archive is
// finished without it, and the status says so. --strict stops at the first one instead.
TEST_F(ArchiverSafety, ProblemInputsAreSkippedByNameUnlessStrict) {
  ASSERT_EQ(mkfifo((root_ / "src" / "fifo").c_str(), 0600), 0);
  fs::create_symlink(root_ / "src" / "fifo", root_ / "src" / "to-fifo");
  fs::create_symlink("/dev/zero", root_ / "src" / "to-zero");
  fs::create_symlink(root_ / "nowhere", root_ / "src" / "dangling");
  WriteText(root_ / "src" / "back\\slash", "b");
  WriteText(root_ / "src" / "中文.txt", "c");
  const struct {
    const char* name;
    const char* reason;
  } skipped[] = {
      {"back\\slash", "A backslash in a name cannot be stored"},
      {"dangling", "a symbolic link to nothing"},
      {"fifo", "not a regular file (a FIFO, a device or a socket)"},
      {"to-fifo", "not a regular file (a FIFO, a device or a socket)"},
      {"to-zero", "not a regular file (a FIFO, a device or a socket)"},
      {"中文.txt", "Name not representable in Windows-1251"},
  };
  const Result lenient = ctxf("a -m0 a.cxf src");
  EXPECT_EQ(lenient.status, 2) << lenient.err;
  for (const auto& s : skipped) {
    EXPECT_NE(lenient.err.find("ctxf: skipped src/" + std::string(s.name) + ": " + s.reason),
              std::string::npos)
        << s.name << "\n"
        << lenient.err;
  }
  EXPECT_NE(lenient.out.find("Added 2 entries to a.cxf"), std::string::npos) << lenient.out;
  const Result list = ctxf("l a.cxf");
  EXPECT_NE(list.out.find("src\\good.txt"), std::string::npos) << list.out;

  WriteText(root_ / "b.cxf", "old");
  const Result strict = ctxf("a -m0 --strict b.cxf src");
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("ctxf: src/"), std::string::npos) << strict.err;
  EXPECT_EQ(ReadText(root_ / "b.cxf"), "old");
  EXPECT_EQ(Temporaries(root_), std::vector<std::string>{});
}

// Another user who can write the folder plants links where the archive goes: at the fixed
// temporary name older versions used and at the archive's own name. Neither target changes.
TEST_F(ArchiverSafety, LinksPlantedWhereTheArchiveGoesAreNeverWrittenThrough) {
  WriteText(root_ / "victim", "precious");
  WriteText(root_ / "other-victim", "also precious");
  fs::create_symlink(root_ / "victim", root_ / "x.cxf.partial");
  fs::create_symlink(root_ / "other-victim", root_ / "x.cxf");
  const Result created = ctxf("a -m0 x.cxf src");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(ReadText(root_ / "victim"), "precious");
  EXPECT_EQ(ReadText(root_ / "other-victim"), "also precious");
  EXPECT_FALSE(fs::is_symlink(root_ / "x.cxf"));
  EXPECT_EQ(ctxf("t x.cxf").status, 0);
}

// A temporary file a killed run left in a folder being archived is not taken for an input.
TEST_F(ArchiverSafety, LeftoverTemporariesAreNeverInputs) {
  WriteText(root_ / "src" / ".vd-0123456789abcdef.partial", "left by a killed run");
  const Result created = ctxf("a -m0 a.cxf src");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(ctxf("l a.cxf").out.find(".partial"), std::string::npos);
}

// A file-size limit (ulimit -f) makes a write fail, not the program end mid-write: the run says
// what failed and leaves neither a temporary nor a half-made archive or entry.
TEST_F(ArchiverSafety, AFileSizeLimitLeavesNoTemporary) {
  std::mt19937_64 noise(7);
  std::string big(1'000'000, '\0');
  for (char& byte : big) byte = static_cast<char>(noise());
  WriteText(root_ / "src" / "big.bin", big);
  ASSERT_EQ(ctxf("a -m0 big.cxf src").status, 0);
  const struct {
    const char* arguments;
    fs::path writes;  // the folder its temporary is in
    fs::path made;
  } runs[] = {
      {"a -m0 small.cxf src", root_, root_ / "small.cxf"},
      {"x big.cxf -o out", root_ / "out" / "src", root_ / "out" / "src" / "big.bin"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.arguments);
    const Result result = run("(ulimit -f 200 && \"$CTXF\" " + std::string(r.arguments) + ")");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("ctxf: "), std::string::npos) << result.err;
    if (fs::exists(r.writes)) {
      EXPECT_EQ(Temporaries(r.writes), std::vector<std::string>{});
    }
    EXPECT_FALSE(fs::exists(r.made));
  }
}

#ifndef _WIN32
// Starts the archiver in the scratch folder, its output thrown away; `ignoreHangUp` starts it as
// nohup does.
pid_t StartArchiver(const fs::path& folder, const std::vector<std::string>& arguments,
                    bool ignoreHangUp) {
  const std::string ctxf = test::Location("CTXF_PATH");
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (::chdir(folder.c_str()) != 0 || quiet < 0) ::_exit(126);
  ::dup2(quiet, 1);
  ::dup2(quiet, 2);
  std::vector<char*> argv{const_cast<char*>(ctxf.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(ctxf.c_str(), argv.data());
  ::_exit(127);
}

// Sends `signal` once the run's temporary exists in `folder`; false when the run ended first.
bool SignalWhileWriting(pid_t child, const fs::path& folder, int signal,
                        const std::function<std::vector<std::string>(const fs::path&)>& pending) {
  for (;;) {
    if (fs::exists(folder) && !pending(folder).empty()) return ::kill(child, signal) == 0;
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return false;
    ::usleep(500);
  }
}

// Whatever ends a run from outside (Ctrl+C, a kill, a hang-up, a quit, a closed pipe) while it
// writes an archive or an entry, the temporary it was writing goes with it. A hang-up that was
// ignored when the run started (nohup) stays ignored.
TEST_F(ArchiverSafety, TemporariesNeverOutliveAnInterruptedRun) {
  // Random bytes, so that packing and unpacking them takes long enough to be caught at it.
  std::mt19937_64 noise(28);
  std::string big(16'000'000, '\0');
  for (char& byte : big) byte = static_cast<char>(noise());
  WriteText(root_ / "src" / "big.bin", big);
  ASSERT_EQ(ctxf("a -m1 big.cxf src").status, 0);
  const auto temporaries = [this](const fs::path& folder) { return Temporaries(folder); };
  struct Command {
    std::vector<std::string> arguments;
    fs::path writes;  // the folder its temporary is in
  };
  const Command commands[] = {
      {{"a", "-m1", "k.cxf", "src"}, root_},
      {{"x", "big.cxf", "-o", "out"}, root_ / "out" / "src"},
  };
  for (const Command& command : commands) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
      SCOPED_TRACE(command.arguments[0] + " " + strsignal(signal));
      const pid_t child = StartArchiver(root_, command.arguments, false);
      ASSERT_GT(child, 0);
      ASSERT_TRUE(SignalWhileWriting(child, command.writes, signal, temporaries))
          << "the run ended before its temporary was seen";
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      const std::vector<std::string> left = Temporaries(command.writes);
      EXPECT_EQ(left, std::vector<std::string>{});
      for (const std::string& name : left) fs::remove(command.writes / name);
      EXPECT_FALSE(fs::exists(root_ / "k.cxf"));
      fs::remove_all(root_ / "out");
    }
    const pid_t child = StartArchiver(root_, command.arguments, true);
    ASSERT_TRUE(SignalWhileWriting(child, command.writes, SIGHUP, temporaries));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nohup: " << status;
    EXPECT_EQ(Temporaries(command.writes), std::vector<std::string>{});
    fs::remove(root_ / "k.cxf");
    fs::remove_all(root_ / "out");
  }
}
#endif

// The declared total comes first; more than the limit is refused before anything is written.
TEST_F(ArchiverSafety, DeclaredTotalIsShownAndBoundsTheExtraction) {
  WriteText(root_ / "src" / "more.txt", std::string(1000, 'm'));
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf good.txt more.txt").status, 0);
  EXPECT_NE(ctxf("l a.cxf").out.find("2 entries, 1004 bytes declared"), std::string::npos);
  EXPECT_EQ(ctxf("t a.cxf").out.rfind("The selected entries declare 1004 bytes.\n", 0), 0u);
  const Result refused = ctxf("x a.cxf -o out --max-total 1000");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "ctxf: The selected entries declare 1004 bytes, more than the 1000 bytes allowed; "
            "nothing was written\n");
  EXPECT_FALSE(fs::exists(root_ / "out"));
  EXPECT_EQ(ctxf("x a.cxf -o out --max-total 1004").status, 0);
  EXPECT_EQ(ctxf("x a.cxf -o out 'good*' --max-total 4").status, 0);
}

// A limit that is not a size is a usage error, never "no limit"; sizes take K, M, G and T.
TEST_F(ArchiverSafety, MaxTotalTakesSizesAndRefusesEverythingElse) {
  WriteText(root_ / "src" / "more.txt", std::string(2000, 'm'));
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf good.txt more.txt").status, 0);
  for (const char* bad : {"-1", "-5", "18446744073709551616", "100000000000000000000000", "1.5K",
                          "10x", "''", "17179869184T"}) {
    for (const char* command : {"x a.cxf -o out", "t a.cxf"}) {
      const Result refused = ctxf(std::string(command) + " --max-total " + bad);
      EXPECT_EQ(refused.status, 3) << command << " " << bad << "\n" << refused.err;
      EXPECT_NE(refused.err.find("is not a size"), std::string::npos) << refused.err;
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "out"));
  EXPECT_EQ(ctxf("x a.cxf -o out --max-total 1k").status, 1);
  EXPECT_FALSE(fs::exists(root_ / "out"));
  EXPECT_EQ(ctxf("x a.cxf -o out --max-total 2K").status, 0);
  EXPECT_EQ(ctxf("t a.cxf --max-total 2003").status, 1);
  EXPECT_EQ(ctxf("t a.cxf --max-total 2004").status, 0);
}

// Testing decodes everything an archive declares: a bomb is refused before any of it, by default
// above 1 TiB, and the message says nothing was tested.
TEST_F(ArchiverSafety, TestingIsBoundedByTheDeclaredTotal) {
  for (const test::BombArchive& bomb : test::BombArchives()) {
    SCOPED_TRACE(bomb.shape);
    test::WriteFile(root_ / "bomb.cxf", bomb.bytes);
    const std::string limit = bomb.declared > (std::uint64_t{1} << 40) ? "" : " --max-total 1G";
    const Result refused = ctxf("t bomb.cxf" + limit);
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("The selected entries declare " + std::to_string(bomb.declared) +
                               " bytes, more than the "),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("; nothing was tested"), std::string::npos) << refused.err;
  }
}

// A list of patterns is opened like every input and bounded: a FIFO or a device is refused at
// once, and lists that name each other over and over stop at a limit instead of growing without
// end. The runs are bounded in time, so that a hang fails the test.
TEST_F(ArchiverSafety, ListFilesAreRegularFilesOfBoundedSize) {
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf good.txt").status, 0);
  ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero");
  for (int level = 1; level <= 15; ++level) {
    std::string lines;
    for (int k = 0; k < 10; ++k) {
      lines += level < 15 ? "@list" + std::to_string(level + 1) + "\n" : "good.txt\n";
    }
    WriteText(root_ / ("list" + std::to_string(level)), lines);
  }
  const struct {
    const char* list;
    const char* message;
  } cases[] = {
      {"@fifo", "ctxf: cannot open the list file fifo: not a regular file\n"},
      {"@zero", "ctxf: cannot open the list file zero: not a regular file\n"},
      {"@/dev/zero", "ctxf: cannot open the list file /dev/zero: not a regular file\n"},
      {"@list1",
       "ctxf: the list files name more than 1000000 patterns in all (do lists name each "
       "other over and over?)\n"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"t a.cxf", "x a.cxf -o out"}) {
      const Result refused = run(std::string("timeout 60 \"$CTXF\" ") + command + " " + c.list);
      EXPECT_EQ(refused.status, 1) << command << " " << c.list;
      EXPECT_EQ(refused.err, c.message) << command;
    }
  }
  WriteText(root_ / "list15", "good.txt\n");
  EXPECT_EQ(ctxf("x a.cxf -o out @list14").status, 0);
}

// Replacing is the default; --keep leaves what exists and counts it. An I/O error names the path
// and the system's reason after the format's own message.
TEST_F(ArchiverSafety, KeepingAndReplacingExistingFiles) {
  WriteText(root_ / "src" / "new.txt", "new");
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf good.txt new.txt").status, 0);
  fs::create_directories(root_ / "out");
  WriteText(root_ / "out" / "good.txt", "mine");
  fs::permissions(root_ / "out" / "good.txt", fs::perms::owner_read);
  const Result kept = ctxf("x a.cxf -o out -n");
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find("\nKept 1 existing file(s).\nDecompressed 2 file(s) in "),
            std::string::npos)
      << kept.out;
  EXPECT_EQ(ReadText(root_ / "out" / "good.txt"), "mine");
  EXPECT_EQ(ReadText(root_ / "out" / "new.txt"), "new");
  const Result replaced = ctxf("x a.cxf -o out");
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadText(root_ / "out" / "good.txt"), "good");

  WriteText(root_ / "blocked", "a file where the destination should be");
  const Result blocked = ctxf("x a.cxf -o blocked/out");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("ctxf: I/O error: blocked/out: Not a directory"), std::string::npos)
      << blocked.err;
}

// Directories come back with their times, however many files were written into them later.
TEST_F(ArchiverSafety, DirectoryTimesSurviveARoundTrip) {
  fs::create_directories(root_ / "src" / "dir" / "inner");
  WriteText(root_ / "src" / "dir" / "inner" / "f.txt", "f");
  const std::chrono::sys_seconds when =
      std::chrono::sys_days{std::chrono::year{2010} / 5 / 4} + std::chrono::hours{3};
  const auto stamp = std::chrono::file_clock::from_sys(when);
  for (const char* folder : {"dir", "dir/inner"})
    fs::last_write_time(root_ / "src" / folder, stamp);
  for (const char* solid : {"", "--solid "}) {
    ASSERT_EQ(ctxf(std::string("a -m1 ") + solid + "-C src a.cxf dir").status, 0) << solid;
    ASSERT_EQ(ctxf("x a.cxf -o out").status, 0) << solid;
    for (const char* folder : {"dir", "dir/inner"}) {
      EXPECT_EQ(fs::last_write_time(root_ / "out" / folder), stamp) << solid << folder;
    }
    fs::remove_all(root_ / "out");
  }
}

#endif

}  // namespace
}  // namespace vd
