// The ctxf command line: what a user and the build see, its exit statuses and its streams.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Crc32.h"
#include "support/Files.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

#ifdef VD_CTXF_PATH

using test::ReadText;
using test::WriteText;

class ArchiverCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vd-ctxf-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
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
  void TearDown() override { fs::remove_all(root_); }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  // Runs ctxf with `arguments` (already quoted for the shell) in the scratch folder.
  Result ctxf(const std::string& arguments) {
    const std::string command = "cd '" + root_.string() + "' && '" VD_CTXF_PATH "' " + arguments +
                                " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    Result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(root_ / "stdout.txt"),
                  ReadText(root_ / "stderr.txt")};
    fs::remove(root_ / "stdout.txt");
    fs::remove(root_ / "stderr.txt");
    return result;
  }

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
  EXPECT_EQ(missing.err, "ctxf: Cannot open archive!\n");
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

#else

TEST(ArchiverCommand, NeedsTheArchiver) {
  GTEST_SKIP() << "ctxf is not part of this build (VD_BUILD_TOOLS is off)";
}

#endif

}  // namespace
}  // namespace vd
