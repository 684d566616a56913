/*
 * Runs an archive, a payload or a set of database files through the program's own loaders and
 * folds the end into an Outcome. An Outcome holds a kind, a message, an exit status and a map of
 * files left behind. Archives and database files are handled in MemoryFiles, while payloads go
 * through a scratch folder on disk. After a load is accepted, RunSearches reads every row of every
 * search field and column sort, so damaged but accepted data is exercised too.
 */
#include "FileSuiteSupport.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "archive/ArchiveReader.h"
#include "common/FatalError.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/SearchPages.h"
#include "directory/SearchState.h"
#include "payload/LoadDatabase.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd::test {

namespace fs = std::filesystem;

fs::path FixtureDir() {
  return fs::path(test::Location("SOURCE_DIR")) / "tests" / "files" / "data";
}

// Reads the whole file in binary and throws std::runtime_error when the fixture cannot be opened.
Bytes ReadFixture(const std::string& name) {
  // The names are UTF-8 whatever the system's own code page is.
  std::ifstream in(FixtureDir() / fs::path(std::u8string(name.begin(), name.end())),
                   std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

const fs::path kArchivePath = "/mem/archive.cxf";
const fs::path kDestination = "/mem/out";

// The message is the style's caption, ": " and the error text, and the exit status is always 1.
Outcome Failed(const UserFacingError& error) {
  Outcome o;
  o.kind = Outcome::Kind::Fatal;
  o.message = error.style().caption + ": " + error.what();
  o.exitStatus = 1;
  return o;
}

// Each query is typed into one field at a time and cleared again before the next field, so no two
// fields filter together. Afterwards, each page is sorted by columns 0 to 5 and all its rows are
// read after every click.
void RunSearches(const DirectoryTables& tables) {
  const auto state = std::make_unique<SearchState>(tables);
  ResultRow row;
  const char* queries[] = {"", "*", "\xC8*", "?", "1", "&\xC8", "*\xC0*"};
  for (const char* query : queries) {
    for (std::size_t f = 0; f < SearchFieldCount; ++f) {
      const auto field = static_cast<SearchField>(f);
      state->setFieldText(field, query);
      const SearchPage page = PageOfField(field);
      for (std::size_t r = 0; r < state->rowCount(page); ++r) state->row(page, r, row);
      state->setFieldText(field, "");
    }
  }
  for (std::size_t p = 0; p < SearchPageCount; ++p) {
    const auto page = static_cast<SearchPage>(p);
    for (int column = 0; column < 6; ++column) {
      state->clickColumn(page, column);
      for (std::size_t r = 0; r < state->rowCount(page); ++r) state->row(page, r, row);
    }
  }
}

}  // namespace

// Runs the reader's calls in order: open, select "*", read the directory, extract, close. Output
// to the problem channel is dropped, and progress text is kept only to look for the CRC warning.
Outcome RunArchive(const Bytes& archive) {
  MemoryFiles files;
  files.put(kArchivePath, archive);
  std::string progress;
  ReaderOptions options;
  options.files = &files;
  options.output.progress = [&](std::string_view text) { progress += text; };
  options.output.problem = [](std::string_view) {};
  ArchiveReader reader(options);
  Outcome o;
  try {
    reader.OpenArchive(kArchivePath);
    reader.AddSelection("*");
    reader.ReadDirectory();
    const ExtractionResult result = reader.ExtractSelected(kDestination, true, true);
    reader.CloseArchive();
    // The message is set only when the warning starts a line of progress text, so a missing
    // warning leaves a CrcErrors outcome with an empty message.
    if (result.crcFailures != 0) {
      o.kind = Outcome::Kind::CrcErrors;
      const std::string warning = "Several CRC errors detected.";
      if (progress.find("\n" + warning) != std::string::npos) o.message = warning;
    }
  } catch (const FatalError& error) {
    return Failed(error);
  }
  // Reached on success or on CRC errors, but not after a fatal error. The map keys are paths
  // relative to kDestination, and the archive itself is skipped.
  for (const auto& [path, bytes] : files.files()) {
    if (path == kArchivePath) continue;
    o.extracted[path.lexically_relative(kDestination).generic_string()] = bytes;
  }
  return o;
}

Outcome RunPayload(const Bytes& payload, std::size_t archiveSize) {
  // The loading sequence makes its private folder on the disk, so this runs on the disk too, in a
  // scratch folder of its own.
  const test::ScratchDirectory folder("vd-files");
  const fs::path& scratch = folder.path();
  const fs::path executable = scratch / "program";
  test::WriteFile(executable, payload);
  LoadOptions options;
  options.tempParent = scratch;
  Outcome o;
  try {
    const std::unique_ptr<Database> database = LoadDatabase(executable, archiveSize, options);
    RunSearches(database->tables);
  } catch (const UserFacingError& error) {
    o = Failed(error);
  }
  // Whatever the end, nothing but the program may be left behind.
  for (const auto& item : fs::recursive_directory_iterator(scratch)) {
    if (item.path() != executable)
      o.extracted[item.path().lexically_relative(scratch).generic_string()] = {};
  }
  return o;
}

// Loads the good indices, org and flat files in that order, with the file of the given role
// replaced by the image. A DirectoryFileError becomes a Fatal outcome whose message is the error
// text unchanged.
Outcome RunDatabaseFile(const std::string& role, const Bytes& image) {
  const auto tables = std::make_unique<DirectoryTables>();
  const FileImage indices(ReadFixture("good-indices.vdb"));
  const FileImage flat(ReadFixture("good-flat.vdb"));
  const FileImage org(ReadFixture("good-org.vdb"));
  const FileImage tested(image);
  try {
    LoadIndicesFile(*tables, role == "indices" ? tested : indices);
    LoadOrgFile(*tables, role == "org" ? tested : org);
    LoadFlatFile(*tables, role == "flat" ? tested : flat);
  } catch (const DirectoryFileError& error) {
    Outcome o;
    o.kind = Outcome::Kind::Fatal;
    o.message = error.what();
    o.exitStatus = 1;
    return o;
  }
  // Dialing codes are built only after all three files have loaded, before any search runs.
  BuildDialingCodes(*tables);
  RunSearches(*tables);
  return {};
}

}  // namespace vd::test
