#include "support/Shell.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/Files.h"

namespace vd::test {

ShellResult RunShellIn(const std::filesystem::path& folder, const std::string& line) {
#ifdef _WIN32
  // cmd.exe: double quotes, and /d to change the drive as well.
  const std::string command =
      "cd /d \"" + folder.string() + "\" && " + line + " >stdout.txt 2>stderr.txt";
#else
  const std::string command =
      "cd '" + folder.string() + "' && " + line + " >stdout.txt 2>stderr.txt";
#endif
  const int raw = std::system(command.c_str());
  ShellResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(folder / "stdout.txt"),
                     ReadText(folder / "stderr.txt")};
  std::filesystem::remove(folder / "stdout.txt");
  std::filesystem::remove(folder / "stderr.txt");
  return result;
}

}  // namespace vd::test
