// Command-line arguments are UTF-8 on every system (on Windows the command line is converted
// first); a folder named on it is checked under the name the system will be asked for, not under
// what the ANSI code page would make of the bytes.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vd::dialumdb {

// What keeps `name` (UTF-8) from being an input file, in the parser's words; empty when nothing
// does.
std::string ExistingFileProblem(const std::string& name);
// Pass an existing file or directory; the messages are the parser's own for its checks, which on
// Windows would look the name up in the ANSI code page.
CLI::Validator ExistingFile();
CLI::Validator ExistingDirectory();

}  // namespace vd::dialumdb
