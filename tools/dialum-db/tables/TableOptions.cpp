#include "tables/TableOptions.h"

#include <CLI/CLI.hpp>

#include "sheets/SheetText.h"

namespace vd::dialumdb {

void AddTableReadingOptions(CLI::App& command, std::string& encoding, bool& strict) {
  command
      .add_option("--encoding", encoding,
                  "encoding of CSV files: auto (UTF-8 when the file is UTF-8, else "
                  "Windows-1251), utf-8 or windows-1251")
      ->check([](const std::string& name) {
        return SheetEncodingFromName(name) ? std::string()
                                           : "use auto, utf-8 or windows-1251, not " + name;
      });
  command.add_flag("--strict", strict, "treat warnings as errors: write nothing and end with 1");
}

}  // namespace vd::dialumdb
