// dialum-db payload info: what a publisher needs to know about a program before embedding into it.
#pragma once

#include <ostream>
#include <string>

namespace vd::dialumdb {

// Prints the archive size the program was built for, whether its payload is present and loads
// as the application would load it, and the entries of the archive. Returns 0 when the payload is
// sound, 1 when it is missing or damaged. Throws std::runtime_error when the file cannot be read.
int PrintPayloadInfo(const std::string& program, std::ostream& out);

}  // namespace vd::dialumdb
