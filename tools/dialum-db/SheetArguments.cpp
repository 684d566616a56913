/*
 * Gives the command line a validator that accepts a sheet argument only when its file part names
 * something that exists and is not a directory.
 */
#include "SheetArguments.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "SheetFile.h"
#include "platform/PathText.h"

namespace vd::dialumdb {

CLI::Validator ExistingSheetFile() {
  return CLI::Validator(
      [](std::string& name) -> std::string {
        const std::string file = SplitSheetPath(name).first;
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(PathFromUtf8(file), error);
        if (error || !std::filesystem::exists(status)) return "File does not exist: " + file;
        if (std::filesystem::is_directory(status)) return "File is actually a directory: " + file;
        // An empty string is CLI11's sign that the value passed.
        return {};
      },
      "FILE");
}

}  // namespace vd::dialumdb
