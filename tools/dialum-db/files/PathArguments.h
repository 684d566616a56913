// Command-line arguments are UTF-8 on every system (on Windows the command line is converted
// first); a file or folder named on it is checked under the name the system will be asked for, not
// under what the ANSI code page would make of the bytes.
#pragma once

#include <string>

namespace vd::dialumdb {

// What keeps `name` (UTF-8) from being an input file or an existing folder, in the parser's words
// for its own checks; empty when nothing does.
std::string ExistingFileProblem(const std::string& name);
std::string ExistingDirectoryProblem(const std::string& name);

}  // namespace vd::dialumdb
