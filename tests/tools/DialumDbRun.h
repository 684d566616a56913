// dialum-db itself, run as a publisher runs it: through the system's shell, in a test's scratch
// folder, with what it printed caught (tests/support/Shell.h).
#pragma once

#include <string>

#include "support/Files.h"
#include "support/Locations.h"
#include "support/Shell.h"

namespace vd::test {

// `arguments` are the shell's: the caller quotes what needs it. A Windows program's CR LF comes
// back as LF.
inline ShellResult RunDialumDb(const ScratchDirectory& dir, const std::string& arguments) {
  ShellResult result = RunShellIn(dir.path(), Location("DIALUM_DB_EXE") + " " + arguments);
  std::erase(result.out, '\r');
  std::erase(result.err, '\r');
  return result;
}

}  // namespace vd::test
