// The archiver's four jobs. Each returns the process's exit status: 0 all well, 1 a fatal error
// (its message already on standard error), 2 finished but some entry failed its check or was not
// written, or a pattern selected nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Selection.h"

namespace vd::ctxf {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitIncomplete = 2;
inline constexpr int kExitUsage = 3;

struct ExtractRequest {
  std::filesystem::path archive;
  std::vector<Pattern> selection;  // empty means every entry
  std::filesystem::path destination;
  bool writeFiles = true;
  bool keepPaths = true;
  bool quiet = false;  // no progress line
};

struct AddRequest {
  std::filesystem::path archive;
  std::vector<std::filesystem::path> paths;
  std::filesystem::path base;
  std::uint8_t method = 0;
  bool solid = false;
  bool quiet = false;
};

int ListArchive(const std::filesystem::path& archive);
int ExtractArchive(const ExtractRequest& request);
int CreateArchive(const AddRequest& request);

}  // namespace vd::ctxf
