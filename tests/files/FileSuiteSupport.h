// What the file suite does with each kind of fixture, shared by the table of fixtures and the
// damage sweeps: run the archive reader over an archive, the loading sequence over a payload,
// the loaders (and then every search page) over database files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MemoryFiles.h"

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path FixtureDir();
Bytes ReadFixture(const std::string& name);

// How a run ended, as the user would be told: the message and the exit status.
struct Outcome {
  enum class Kind { Success, CrcErrors, Fatal };
  Kind kind = Kind::Success;
  std::string message;  // the error's text (UTF-8), or for CrcErrors the progress text's warning
  int exitStatus = 0;
  // Files extracted, by their path below the destination ("/" between folders).
  std::map<std::string, Bytes> extracted;
};

// Opens, selects "*", reads the directory and extracts everything into memory.
Outcome RunArchive(const Bytes& archive);
// The whole start-up load of a payload whose archive is archiveSize bytes.
Outcome RunPayload(const Bytes& payload, std::size_t archiveSize);
// The loader named by the file's role ("indices", "flat" or "org"); the other two tables come
// from the good fixtures. On success every search page is run with a few queries and every row
// of every page is formatted.
Outcome RunDatabaseFile(const std::string& role, const Bytes& image);

}  // namespace vd::test
