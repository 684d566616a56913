// The archiver's four jobs. Each returns the process's exit status (cli/ExitStatus.h): kExitOk all
// well, kExitWarnings finished but some entry failed its check, was not written or was skipped, or
// a pattern selected nothing. A fatal error is thrown, for the tool's runner to print.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Selection.h"
#include "archive/MethodChoice.h"

namespace vd::ctxf {

struct ExtractRequest {
  std::filesystem::path archive;
  bool verbose = false;            // a fatal error also tells which check failed and where
  std::vector<Pattern> selection;  // empty means every entry
  std::filesystem::path destination;
  bool writeFiles = true;
  bool keepPaths = true;
  bool keepExisting = false;                 // leave files that exist as they are
  std::optional<std::uint64_t> outputLimit;  // unset: the free space of the destination
  bool quiet = false;                        // no progress line
};

struct AddRequest {
  std::filesystem::path archive;
  bool verbose = false;
  std::vector<std::filesystem::path> paths;
  std::filesystem::path base;
  std::optional<std::uint8_t> method;  // none: chosen for the input with `effort`
  ChoiceEffort effort = ChoiceEffort::Normal;
  bool solid = false;
  bool strict = false;  // an input that cannot be stored fails the run, which writes nothing
  bool quiet = false;
};

int ListArchive(const std::filesystem::path& archive);
int ExtractArchive(const ExtractRequest& request);
int CreateArchive(const AddRequest& request);

}  // namespace vd::ctxf
