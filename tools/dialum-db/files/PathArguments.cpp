/*
 * Checks a UTF-8 command-line name against the file system and returns the problem in the parser's
 * wording, or an empty string when there is none.
 */
#include "files/PathArguments.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/PathText.h"

namespace vd::dialumdb {

std::string ExistingFileProblem(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(name), error);
  // A status error, such as a denied permission, is reported the same way as a missing file.
  if (error || !std::filesystem::exists(status)) return "File does not exist: " + name;
  if (std::filesystem::is_directory(status)) return "File is actually a directory: " + name;
  return {};
}

std::string ExistingDirectoryProblem(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(name), error);
  if (error || !std::filesystem::exists(status)) return "Directory does not exist: " + name;
  // Anything that exists and is not a directory, a FIFO or device included, counts as a file here.
  if (!std::filesystem::is_directory(status)) return "Directory is actually a file: " + name;
  return {};
}

}  // namespace vd::dialumdb
