// dialum-db itself, run as a publisher runs it: through the system's shell, in a test's scratch
// folder, with what it printed caught (tests/support/Shell.h).
#pragma once

#include <string>

#include "ScratchDirectory.h"
#include "support/Locations.h"
#include "support/Shell.h"

namespace vd::dialumdb::testing {

// `arguments` are the shell's: the caller quotes what needs it. A Windows program's CR LF comes
// back as LF.
inline vd::test::ShellResult RunDialumDb(const ScratchDirectory& dir,
                                         const std::string& arguments) {
  vd::test::ShellResult result =
      vd::test::RunShellIn(dir.path(), vd::test::Location("DIALUM_DB_EXE") + " " + arguments);
  std::erase(result.out, '\r');
  std::erase(result.err, '\r');
  return result;
}

}  // namespace vd::dialumdb::testing
