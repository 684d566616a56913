// The ctxf command line: what a user and the build see, its exit statuses and its streams.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "common/Crc32.h"
#include "support/Files.h"
#include "support/Locations.h"
#include "support/Shell.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

#ifdef VD_HAS_CTXF

using test::ReadText;
using test::WriteText;

class ArchiverCommand : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the commands are POSIX shell lines (quotes, cd &&), which cmd.exe reads "
                    "otherwise; the Windows archiver runs in the script tests instead";
#endif
    root_ = scratch_.emplace("vd-ctxf").path();
    fs::create_directories(root_ / "src" / "docs" / "inner");
    WriteText(root_ / "src" / "docs" / "a.txt", "alpha");
    WriteText(root_ / "src" / "docs" / "inner" / "b.txt", std::string(5000, 'b'));
    WriteText(root_ / "src" / "top.bin", "top");
    for (const auto& item : fs::recursive_directory_iterator(root_ / "src")) {
      // An even second: the archive keeps times to two seconds.
      fs::last_write_time(item.path(), std::chrono::file_clock::from_sys(
                                           std::chrono::sys_days{std::chrono::year{2010} / 5 / 4} +
                                           std::chrono::hours{3} + std::chrono::seconds{6}));
    }
  }

  using Result = test::ShellResult;

  // Runs ctxf with `arguments` (already quoted for the shell) in the scratch folder.
  Result ctxf(const std::string& arguments) {
    return shell("'" + test::Location("CTXF_PATH") + "' " + arguments);
  }

  Result shell(const std::string& line) {
    return test::RunShellIn(root_, line);
  }

  std::optional<test::ScratchDirectory> scratch_;
  fs::path root_;
};

TEST_F(ArchiverCommand, CreatesListsTestsAndExtracts) {
  for (const std::string solid : {"", " --solid"}) {
    ASSERT_EQ(ctxf("a -m0" + solid + " -C src a.cxf docs top.bin").status, 0) << solid;
    const Result list = ctxf("l a.cxf");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("docs\\inner\\b.txt"), std::string::npos) << list.out;
    const Result test = ctxf("t a.cxf");
    EXPECT_EQ(test.status, 0) << test.err;
    EXPECT_NE(test.out.find("Tested 5 file(s) in "), std::string::npos) << test.out;
    EXPECT_FALSE(fs::exists(root_ / "docs"));
    const Result extract = ctxf("x a.cxf -o out 'docs\\*'");
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(ReadText(root_ / "out" / "docs" / "inner" / "b.txt"), std::string(5000, 'b'));
    EXPECT_FALSE(fs::exists(root_ / "out" / "top.bin"));
    EXPECT_EQ(fs::last_write_time(root_ / "out" / "docs" / "a.txt"),
              fs::last_write_time(root_ / "src" / "docs" / "a.txt"));
    const Result flat = ctxf("x a.cxf -e -o flat");
    EXPECT_EQ(flat.status, 0);
    EXPECT_TRUE(fs::exists(root_ / "flat" / "b.txt"));
    EXPECT_TRUE(fs::exists(root_ / "flat" / "top.bin"));
    fs::remove_all(root_ / "out");
    fs::remove_all(root_ / "flat");
  }
}

TEST_F(ArchiverCommand, SameInputGivesTheSameArchive) {
  ASSERT_EQ(ctxf("a -m0 -C src one.cxf docs top.bin").status, 0);
  ASSERT_EQ(ctxf("a -m0 -C src two.cxf docs top.bin").status, 0);
  EXPECT_EQ(ReadText(root_ / "one.cxf"), ReadText(root_ / "two.cxf"));
}

TEST_F(ArchiverCommand, MethodNamedOrChosen) {
  std::string smallest;
  int smallestMethod = 0;
  for (int method = 1; method <= 6; ++method) {
    ASSERT_EQ(ctxf("a -m" + std::to_string(method) + " -C src m.cxf docs top.bin").status, 0);
    const std::string archive = ReadText(root_ / "m.cxf");
    if (smallest.empty() || archive.size() < smallest.size()) {
      smallest = archive;
      smallestMethod = method;
    }
  }
  const struct {
    std::string options;
    int method;
  } cases[] = {{"-m4", 4}, {"--fast", 1}, {"", smallestMethod}, {"--best", smallestMethod}};
  for (const auto& c : cases) {
    const Result run = ctxf("a " + c.options + " -C src a.cxf docs top.bin");
    ASSERT_EQ(run.status, 0) << c.options << run.err;
    EXPECT_NE(run.out.find("(method " + std::to_string(c.method) + ")"), std::string::npos)
        << c.options << ": " << run.out;
    const std::string archive = ReadText(root_ / "a.cxf");
    ASSERT_GT(archive.size(), 17u);
    EXPECT_EQ(archive[17], static_cast<char>(c.method)) << c.options;
  }
  for (const std::string clash : {"--fast --best", "-m2 --fast", "-m0 --best"}) {
    EXPECT_EQ(ctxf("a " + clash + " -C src b.cxf top.bin").status, 3) << clash;
  }
}

TEST_F(ArchiverCommand, ListFilesSelect) {
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf docs top.bin").status, 0);
  WriteText(root_ / "pick.lst", "top.bin\r\n\r\ndocs\\a.txt");
  EXPECT_EQ(ctxf("x a.cxf -o out @pick.lst").status, 0);
  EXPECT_TRUE(fs::exists(root_ / "out" / "top.bin"));
  EXPECT_TRUE(fs::exists(root_ / "out" / "docs" / "a.txt"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "docs" / "inner"));
}

// Names typed on a UTF-8 terminal meet the Windows-1251 names of the archive.
TEST_F(ArchiverCommand, CyrillicNamesAndPatterns) {
  fs::create_directories(root_ / "src" / "справочник");
  WriteText(root_ / "src" / "справочник" / "Телефоны.txt", "т");
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf справочник top.bin").status, 0);
  const Result list = ctxf("l a.cxf");
  EXPECT_NE(list.out.find("справочник\\Телефоны.txt"), std::string::npos) << list.out;
  EXPECT_EQ(ctxf("x a.cxf -o out '*\\Тел*'").status, 0);
  EXPECT_EQ(ReadText(root_ / "out" / "справочник" / "Телефоны.txt"), "т");
  EXPECT_FALSE(fs::exists(root_ / "out" / "top.bin"));
  EXPECT_EQ(ctxf("x a.cxf -o out '日本'").status, 3);
}

// Status 2: the run finished, but an entry failed its check; every file is still written.
TEST_F(ArchiverCommand, CrcFailureEndsWithStatusTwo) {
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf top.bin").status, 0);
  std::string bytes = ReadText(root_ / "a.cxf");
  const std::size_t data = bytes.find("top", 18);
  ASSERT_NE(data, std::string::npos);
  bytes[data] = 'T';
  WriteText(root_ / "a.cxf", bytes);
  for (const char* mode : {"t a.cxf", "x a.cxf -o out"}) {
    const Result run = ctxf(mode);
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_NE(run.out.find("\nSeveral CRC errors detected."), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "ctxf: CRC error: top.bin\n") << mode;
  }
  EXPECT_EQ(ReadText(root_ / "out" / "top.bin"), "Top");
}

// Status 2 as well for an entry whose name would climb out of the destination: the others are
// written.
TEST_F(ArchiverCommand, RefusedNameEndsWithStatusTwo) {
  WriteText(root_ / "src" / "abcd", "escape");
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf abcd top.bin").status, 0);
  std::string bytes = ReadText(root_ / "a.cxf");
  const std::size_t name = bytes.rfind("abcd");
  ASSERT_NE(name, std::string::npos);
  bytes.replace(name, 4, "..\\q");
  // The directory checksum sits right after the data and covers everything behind it.
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t directory =
      18 + (raw[13] | raw[14] << 8 | raw[15] << 16 | static_cast<std::size_t>(raw[16]) << 24);
  const std::uint32_t crc = Crc32(raw + directory + 4, bytes.size() - directory - 4);
  for (int i = 0; i < 4; ++i) bytes[directory + i] = static_cast<char>(crc >> (8 * i));
  WriteText(root_ / "a.cxf", bytes);
  fs::create_directories(root_ / "deep" / "out");
  const Result run = ctxf("x a.cxf -o deep/out");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("..\\q"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(root_ / "deep" / "q"));
  EXPECT_EQ(ReadText(root_ / "deep" / "out" / "top.bin"), "top");
}

TEST_F(ArchiverCommand, FatalErrorsAndUsage) {
  WriteText(root_ / "junk.cxf", std::string(100, 'j'));
  const Result notArchive = ctxf("t junk.cxf");
  EXPECT_EQ(notArchive.status, 1);
  EXPECT_EQ(notArchive.err, "ctxf: Not a CTXf archive!\n");
  const Result missing = ctxf("x nowhere -o out");
  EXPECT_EQ(missing.status, 1);
  // The specified message is bare: a second line names the file and the system's reason.
  EXPECT_EQ(missing.err.rfind("ctxf: Cannot open archive!\nctxf: nowhere: ", 0), 0u) << missing.err;
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 2) << missing.err;
  // A directory that points past the end: the reader's bare "I/O error" gets its second line too.
  fs::copy_file(test::Location("SOURCE_DIR") + "/tests/files/data/bad-directory-offset.cxf",
                root_ / "cut.cxf");
  const Result cut = ctxf("t cut.cxf");
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "ctxf: I/O error\nctxf: cut.cxf: the file ends at byte " +
                         std::to_string(fs::file_size(root_ / "cut.cxf")) +
                         ", before what the archive declares: it is cut off or damaged\n");
  // A destination that cannot be made on a file system that has no room to give (/proc says
  // 0 bytes): the folder's own failure is the reason, not the room.
  ASSERT_EQ(ctxf("a -q -m0 -C src small.cxf top.bin").status, 0);
  const Result unmade = ctxf("x small.cxf -o /proc/vd-none/out");
  EXPECT_EQ(unmade.status, 1);
  EXPECT_EQ(unmade.err.rfind("ctxf: I/O error\nctxf: /proc/vd-none/out: the folder cannot be "
                             "made: ",
                             0),
            0u)
      << unmade.err;
  const Result folder = ctxf("l src");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "ctxf: Cannot open archive!\nctxf: src: Is a directory\n");
  EXPECT_EQ(ctxf("").status, 3);
  EXPECT_EQ(ctxf("x").status, 3);
  EXPECT_EQ(ctxf("a -m7 b.cxf src").status, 3);
  EXPECT_EQ(ctxf("frobnicate").status, 3);
  const Result help = ctxf("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Extract entries"), std::string::npos);
  // A failed creation leaves neither a partial archive nor a changed old one.
  WriteText(root_ / "keep.cxf", "old");
  EXPECT_EQ(ctxf("a -m0 keep.cxf no-such-file").status, 1);
  EXPECT_EQ(ReadText(root_ / "keep.cxf"), "old");
  EXPECT_FALSE(fs::exists(root_ / "keep.cxf.partial"));
}

// What a user sees for each kind of run: the exit status and the message that names the thing.
// The archive holds docs\a.txt, docs\inner\b.txt, top.bin and справочник\Телефоны.txt;
// damaged.cxf the same, with top.bin's bytes changed.
TEST_F(ArchiverCommand, MessagesAndExitStatuses) {
  fs::create_directories(root_ / "src" / "справочник");
  fs::create_directories(root_ / "src" / "empty");
  WriteText(root_ / "src" / "справочник" / "Телефоны.txt", "т");
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf docs top.bin справочник").status, 0);
  std::string damaged = ReadText(root_ / "a.cxf");
  damaged[damaged.find("top", 18)] = 'T';
  WriteText(root_ / "damaged.cxf", damaged);
  WriteText(root_ / "utf8.lst", "\xEF\xBB\xBFсправочник\\Тел*\n");
  WriteText(root_ / "cp1251.lst", "\xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA\\*\r\n");  // справочник
  WriteText(root_ / "slash.lst", "docs/inner/*\n");
  WriteText(root_ / "self.lst", "@self.lst\n");

  struct Case {
    std::string args;
    int status;
    std::string err;  // the whole of standard error, or a part of it when `partial`
    bool partial;
    std::string extracted;  // a file the run must have written below out/, if any
  };
  const Case cases[] = {
      {"x a.cxf -o out @utf8.lst", 0, "", false, "справочник/Телефоны.txt"},
      {"x a.cxf -o out @cp1251.lst", 0, "", false, "справочник/Телефоны.txt"},
      {"x a.cxf -o out 'docs/inner/*'", 0, "", false, "docs/inner/b.txt"},
      {"x a.cxf -o out @slash.lst", 0, "", false, "docs/inner/b.txt"},
      {"t a.cxf 'docs/*' 'nothing*' '*.bin'", 2, "ctxf: no entry matches nothing*\n", false, ""},
      {"x a.cxf -o out 'tree/extras/*'", 2, "ctxf: no entry matches tree/extras/*\n", false, ""},
      {"t damaged.cxf", 2, "ctxf: CRC error: top.bin\n", false, ""},
      {"t a.cxf @self.lst", 1, "self.lst is nested more than", true, ""},
      {"t a.cxf @absent.lst", 1,
       "ctxf: cannot open the list file absent.lst: No such file or directory\n", false, ""},
      {"a -C src/empty e.cxf .", 1, "ctxf: Nothing to add: the directories given are empty\n",
       false, ""},
      {"frobnicate a.cxf", 3, "ctxf: unknown command 'frobnicate'", true, ""},
      {"t --frobnicate a.cxf", 3, "frobnicate", true, ""},
      {"x", 3, "archive is required", true, ""},
      {"--version", 0, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(root_ / "out");
    const Result run = ctxf(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.partial) {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
    if (!c.extracted.empty()) {
      EXPECT_TRUE(fs::exists(root_ / "out" / c.extracted));
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "e.cxf"));
  EXPECT_EQ(ctxf("--version").out.rfind("ctxf ", 0), 0u);
}

// What the format cannot keep is said once, with counts, and the archive is still made.
TEST_F(ArchiverCommand, SaysWhatTheArchiveCannotKeep) {
  const fs::path script = root_ / "src" / "docs" / "run.sh";
  WriteText(script, "#!/bin/sh\n");
  fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
  fs::create_symlink("a.txt", root_ / "src" / "docs" / "link.txt");
  fs::create_directory_symlink("inner", root_ / "src" / "docs" / "inner-link");
  const auto even = fs::last_write_time(root_ / "src" / "top.bin");
  fs::last_write_time(script, even);
  fs::last_write_time(root_ / "src" / "docs", even);
  using std::chrono::sys_days;
  using std::chrono::sys_seconds;
  const auto odd = std::chrono::file_clock::from_sys(
      sys_seconds{sys_days{std::chrono::year{2010} / 5 / 4}} + std::chrono::seconds{7});
  fs::last_write_time(root_ / "src" / "top.bin", odd);
  fs::last_write_time(
      root_ / "src" / "docs" / "a.txt",
      std::chrono::file_clock::from_sys(sys_seconds{sys_days{std::chrono::year{1975} / 1 / 1}}));
  const Result run = ctxf("a -m0 -C src a.cxf docs top.bin");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("ctxf: the archive cannot keep everything: 1 file(s) lose their execute "
                         "permission; 1 symbolic link(s) are stored as copies of their files; 2 "
                         "time(s) outside 1980-2107 are moved to the nearest end.\n"),
            std::string::npos)
      << run.err;
  // Half of all files have an odd second: that clause only when asked for, after the letter too.
  const Result verbose = ctxf("a -v -m0 -C src v.cxf docs top.bin");
  EXPECT_NE(verbose.err.find("; 1 time(s) are kept to the even second below; "), std::string::npos)
      << verbose.err;
  // -q leaves errors only.
  const Result quiet = ctxf("a -q -m0 -C src q.cxf docs top.bin");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out + quiet.err, "");
  for (const char* command : {"t -q q.cxf", "x -q -o out q.cxf", "t -v q.cxf", "l -v q.cxf"}) {
    const Result r = ctxf(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
    if (std::string(command).find("-q") != std::string::npos) {
      EXPECT_EQ(r.out + r.err, "") << command;
    }
  }
  const Result named = ctxf("a -m0 -C src/docs b.cxf inner-link");
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.err,
            "ctxf: the archive cannot keep everything: 1 symbolic link(s) to directories are "
            "stored as directories.\n");
  EXPECT_EQ(ctxf("a -m0 -C src c.cxf docs/inner").err, "");
}

// The meter's whole is what is added: not the archive being replaced inside the folder packed,
// nor an input left out.
TEST_F(ArchiverCommand, ProgressOfAddingTotalsOnlyWhatIsAdded) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  fs::create_directories(root_ / "pack");
  WriteText(root_ / "pack" / "a.txt", std::string(100, 'a'));
  WriteText(root_ / "pack" / "b.txt", std::string(500, 'b'));
  WriteText(root_ / "pack" / "old.cxf", std::string(5000, 'o'));
  WriteText(root_ / "pack" / "\xE6\x97\xA5.txt", std::string(3000, 'j'));  // not in Windows-1251
  const Result shown = shell("script -qec \"'" + test::Location("CTXF_PATH") +
                             "' a -m0 pack/old.cxf pack\" /dev/null");
  ASSERT_EQ(shown.status, 2) << shown.out;
  EXPECT_NE(shown.out.find("100%  600 B of 600 B"), std::string::npos) << shown.out;
}

// On a terminal the run shows its progress on standard error; -q and a pipe keep it quiet.
TEST_F(ArchiverCommand, ProgressOnlyOnATerminal) {
  ASSERT_EQ(ctxf("a -m0 -C src a.cxf docs top.bin").status, 0);
  EXPECT_EQ(ctxf("t a.cxf").err, "");
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
  const auto onTerminal = [&](const std::string& arguments) {
    return shell("script -qec \"'" + test::Location("CTXF_PATH") + "' " + arguments +
                 "\" /dev/null")
        .out;
  };
  const std::string shown = onTerminal("t a.cxf");
  EXPECT_NE(shown.find("100%  "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1B[K"), std::string::npos) << shown;
  EXPECT_EQ(onTerminal("t -q a.cxf").find('%'), std::string::npos);
}

// On a terminal the meter counts a solid group's packed bytes once, not once per member, and
// its last drawing stays on the entry line, never inside the summary after it.
TEST_F(ArchiverCommand, ProgressOnATerminalTotalsWhatIsReadAndLeavesTheSummaryWhole) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  std::string text;
  for (int line = 0; line < 2000; ++line) text += "line " + std::to_string(line) + "\n";
  fs::create_directories(root_ / "solid");
  for (int i = 0; i < 30; ++i) WriteText(root_ / "solid" / ("f" + std::to_string(i)), text);
  ASSERT_EQ(ctxf("a -q -m1 --solid s.cxf solid").status, 0);
  const auto archiveSize = static_cast<double>(fs::file_size(root_ / "s.cxf"));
  // script(1) gives the run a terminal of its own.
  const Result shown =
      shell("script -qc \"'" + test::Location("CTXF_PATH") + "' t s.cxf\" /dev/null");
  ASSERT_EQ(shown.status, 0) << shown.out;
  const std::regex summary("\r?\nTested 31 file\\(s\\) in [0-9]+\\.[0-9]+ s\r?\n");
  EXPECT_TRUE(std::regex_search(shown.out, summary)) << shown.out;
  const std::regex total("100%  [0-9.]+ [KM]?B of ([0-9.]+) (B|KB|MB)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(shown.out, match, total)) << shown.out;
  const double scale = match[2] == "MB" ? 1024.0 * 1024.0 : match[2] == "KB" ? 1024.0 : 1.0;
  EXPECT_LE(std::stod(match[1]) * scale, archiveSize) << match[0];
}

#else

TEST(ArchiverCommand, NeedsTheArchiver) {
  GTEST_SKIP() << "ctxf is not part of this build (VD_BUILD_TOOLS is off)";
}

#endif

}  // namespace
}  // namespace vd
