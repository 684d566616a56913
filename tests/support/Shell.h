// A command line run by the system's shell in a test's folder, with what it wrote caught.
#pragma once

#include <filesystem>
#include <string>

namespace vd::test {

struct ShellResult {
  int status;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs `line` in `folder`; its output and errors go through stdout.txt and stderr.txt there, which
// are gone again afterwards. The line is the shell's: the caller quotes what needs it.
ShellResult RunShellIn(const std::filesystem::path& folder, const std::string& line);

}  // namespace vd::test
