// Archives written by an independent implementation of the format, each with what our reader must
// make of it (data/MANIFEST): the exact tree it extracts, the CRC report, or the exact fatal
// message. One table-driven test runs them all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Sha256.h"
#include "archive/ArchiveReader.h"
#include "common/FatalError.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd {
namespace {
namespace fs = std::filesystem;
using test::ReadText;
using test::ScratchDirectory;

// Archives, list files and listings in the manifest are named relative to this folder. The reader
// run (through WorkingDirectory) and the archiver's shell line both change into it first.
const fs::path kDataDir = test::Location("CONFORMANCE_DIR");
// The leading newline means the report counts only where it starts a line. Whether it appears must
// match whether the case is a crc one.
constexpr std::string_view kCrcReport = "\nSeveral CRC errors detected.";
// Every file of the set carries this stamp (2021-06-15 10:20:30), as seconds since 1970.
constexpr std::int64_t kStampSeconds = 1623752430;

// One manifest line: tab-separated fields, where the fourth holds the kind and, after its first
// space, the expected text.
struct ConformanceCase {
  std::string id;
  std::string archive;
  std::string selection;
  std::string kind;      // files, crc, fatal, payload, payload-error
  std::string expected;  // listing path, message, or archive
  // The manifest's fifth field, shown when a files or crc case fails.
  std::string exercises;
};

// Test names and failure messages show the case's id, not its bytes.
void PrintTo(const ConformanceCase& c, std::ostream* out) {
  *out << c.id;
}

// Reads the manifest line by line, skipping blank lines and lines starting with #. A line with
// fewer than five tab fields is dropped without a word, and fields past the fifth are ignored. A
// missing manifest gives no cases, which EveryLineIsACase turns into a failure.
std::vector<ConformanceCase> LoadManifest() {
  std::vector<ConformanceCase> cases;
  std::ifstream in(kDataDir / "MANIFEST");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 5) continue;
    ConformanceCase c{fields[0], fields[1], fields[2], {}, {}, fields[4]};
    // The kind ends at the first space: a field "fatal Bad header" gives kind fatal and expected
    // "Bad header". A field with no space gives an empty expected.
    const std::size_t blank = fields[3].find(' ');
    c.kind = fields[3].substr(0, blank);
    c.expected = blank == std::string::npos ? "" : fields[3].substr(blank + 1);
    cases.push_back(c);
  }
  return cases;
}

// Splits the selection on whitespace, so no pattern can contain a space. An empty selection adds
// no patterns.
std::vector<std::string> Patterns(const std::string& selection) {
  std::vector<std::string> patterns;
  std::stringstream split(selection);
  for (std::string pattern; split >> pattern;) patterns.push_back(pattern);
  return patterns;
}

// The tree below `root` in the listing's own form, sorted.
std::vector<std::string> ListTree(const fs::path& root) {
  std::vector<std::string> lines;
  // A destination that was never created lists as empty, which matches an empty listing file.
  if (!fs::exists(root)) return lines;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::string relative = item.path().lexically_relative(root).generic_string();
    if (item.is_directory()) {
      lines.push_back("d " + relative + "/");
      continue;
    }
    // Each file is listed by the SHA-256 and size of the bytes ReadText returns, so a difference
    // of a single byte changes its line.
    const std::string bytes = ReadText(item.path());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    lines.push_back("f " + test::Sha256Hex({data, bytes.size()}) + " " +
                    std::to_string(bytes.size()) + " " + relative);
  }
  // Sorted like ExpectedTree, so the order the iterator walks in does not matter.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> ExpectedTree(const fs::path& listing) {
  std::vector<std::string> lines;
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    // Blank lines in a listing, such as a final one, are not part of the tree.
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// List files name further lists relative to the set's folder, as the manifest says.
class WorkingDirectory {
 public:
  // Changes the working directory of the whole process for the object's lifetime, and the
  // destructor restores the saved one. An exception out of the reader therefore still puts the old
  // folder back, and deleting copying keeps the restore to exactly one.
  explicit WorkingDirectory(const fs::path& path) : saved_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingDirectory() { fs::current_path(saved_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path saved_;
};

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef VD_HAS_CTXF
// Builds one shell line that enters the data folder and extracts with the case's patterns into
// scratch/tool, sending each stream to a file in scratch. It then reads both files back; a run
// that did not exit normally gets status -1.
ToolRun RunArchiver(const ConformanceCase& c, const fs::path& scratch) {
  std::string command = "cd '" + kDataDir.string() + "' && '" + test::Location("CTXF_PATH") +
                        "' x '" + c.archive + "' -o '" + (scratch / "tool").string() + "'";
  for (const std::string& pattern : Patterns(c.selection)) command += " '" + pattern + "'";
  command += " >'" + (scratch / "stdout").string() + "' 2>'" + (scratch / "stderr").string() + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(scratch / "stdout");
  run.err = ReadText(scratch / "stderr");
  return run;
}
#endif

class Conformance : public ::testing::TestWithParam<ConformanceCase> {};

TEST_P(Conformance, ExtractsAsListed) {
  const ConformanceCase& c = GetParam();
  // Only archive kinds reach this test, because ArchiveCases removes the payload ones.
  ASSERT_TRUE(c.kind == "files" || c.kind == "crc" || c.kind == "fatal") << c.kind;
  ScratchDirectory scratch;
  const fs::path destination = scratch.path() / "out";
  std::string progress;
  std::string problems;
  ReaderOptions options;
  options.output.progress = [&](std::string_view text) { progress += text; };
  options.output.problem = [&](std::string_view line) { problems += line; };
  ArchiveReader reader(options);
  ExtractionResult result;
  std::string fatal;
  {
    WorkingDirectory inData(kDataDir);
    try {
      reader.OpenArchive(c.archive);
      for (const std::string& pattern : Patterns(c.selection)) reader.AddSelection(pattern);
      reader.ReadDirectory();
      result = reader.ExtractSelected(destination, true, true);
    } catch (const FatalError& error) {
      fatal = error.what();
    } catch (const UserFacingError& error) {
      FAIL() << "unexpected error: " << error.what();
    }
  }

  if (c.kind == "fatal") {
    EXPECT_EQ(fatal, c.expected);
  } else {
    ASSERT_EQ(fatal, "") << c.exercises;
    EXPECT_EQ(problems, "");
    EXPECT_EQ(ListTree(destination), ExpectedTree(kDataDir / c.expected)) << c.exercises;
    const bool crcCase = c.kind == "crc";
    // A crc case must both count CRC failures and print the report; a files case must do neither.
    EXPECT_EQ(result.crcFailures != 0, crcCase);
    EXPECT_EQ(progress.find(kCrcReport) != std::string::npos, crcCase) << progress;
    // The summary's file count must equal the reader's walked count.
    EXPECT_NE(progress.find("\nDecompressed " + std::to_string(result.walked) + " file(s) in "),
              std::string::npos);
    // Every extracted regular file must carry the set's stamp, compared in whole seconds after
    // flooring.
    if (fs::exists(destination)) {
      for (const auto& item : fs::recursive_directory_iterator(destination)) {
        if (!item.is_regular_file()) continue;
        const auto stamp = std::chrono::file_clock::to_sys(item.last_write_time());
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(stamp).time_since_epoch().count(),
                  kStampSeconds)
            << item.path();
      }
    }
  }

#ifdef VD_HAS_CTXF
#ifdef _WIN32
  // Reached only after the decoding checks above have run.
  GTEST_SKIP() << "decoded and checked; the archiver's own run is a POSIX shell line, which "
                  "cmd.exe reads otherwise";
#endif
  // The archiver tells the same story through its exit status and its two streams.
  if (c.kind != "files") {
    // Fatal cases must exit with 1 and print exactly the message after the ctxf prefix on stderr.
    // Crc cases must exit with 2 and print the report on stdout.
    const ToolRun run = RunArchiver(c, scratch.path());
    if (c.kind == "fatal") {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "ctxf: " + c.expected + "\n");
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.out.find(kCrcReport), std::string::npos) << run.out;
    }
  }
#endif
}

// gtest names allow only letters, digits and underscores, so every other character of the id
// becomes an underscore: an id such as crc-01.a becomes crc_01_a.
std::string CaseName(const ::testing::TestParamInfo<ConformanceCase>& info) {
  std::string name = info.param.id;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// The payload cases need the payload layer, which this test does not link: PayloadConformance in
// the payload tests reads them from the same manifest.
std::vector<ConformanceCase> ArchiveCases() {
  std::vector<ConformanceCase> cases = LoadManifest();
  // Both payload and payload-error start with payload, so both are removed.
  std::erase_if(cases, [](const ConformanceCase& c) { return c.kind.starts_with("payload"); });
  return cases;
}

// Runs ExtractsAsListed once for each archive case, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Manifest, Conformance, ::testing::ValuesIn(ArchiveCases()), CaseName);

// The table above silently shrinks if the manifest cannot be read or changes its form.
TEST(ConformanceManifest, EveryLineIsACase) {
  // Counts candidate lines with the same blank-and-# rule LoadManifest uses, so any line
  // LoadManifest drops for having too few fields makes the two counts differ.
  std::ifstream in(kDataDir / "MANIFEST");
  ASSERT_TRUE(in) << kDataDir;
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') ++lines;
  }
  const std::vector<ConformanceCase> cases = LoadManifest();
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(cases.size(), lines);
  for (const ConformanceCase& c : cases) {
    // Each kind must be one of the five that this test and the payload tests handle.
    EXPECT_TRUE(c.kind == "files" || c.kind == "crc" || c.kind == "fatal" || c.kind == "payload" ||
                c.kind == "payload-error")
        << c.id;
  }
}

}  // namespace
}  // namespace vd
