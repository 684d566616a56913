// The archiver's four jobs. Each returns the process's exit status: 0 all well, 1 a fatal error
// (its message already on standard error), 2 finished but some entry failed its check or was not
// written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/MethodChoice.h"

namespace vd::ctxf {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitIncomplete = 2;
inline constexpr int kExitUsage = 3;

struct ExtractRequest {
  std::filesystem::path archive;
  std::vector<std::string> selection;  // Windows-1251 patterns or "@LIST"; empty means every entry
  std::filesystem::path destination;
  bool writeFiles = true;
  bool keepPaths = true;
};

struct AddRequest {
  std::filesystem::path archive;
  std::vector<std::filesystem::path> paths;
  std::filesystem::path base;
  std::optional<std::uint8_t> method;  // none: chosen for the input with `effort`
  ChoiceEffort effort = ChoiceEffort::Normal;
  bool solid = false;
};

int ListArchive(const std::filesystem::path& archive);
int ExtractArchive(const ExtractRequest& request);
int CreateArchive(const AddRequest& request);

}  // namespace vd::ctxf
