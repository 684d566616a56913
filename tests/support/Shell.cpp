#include "support/Shell.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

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
#ifdef _WIN32
  // Wide, so that the line's letters reach the programs whatever the ANSI code page.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), wide.data(),
                      size);
  const int raw = _wsystem(wide.c_str());
#else
  const int raw = std::system(command.c_str());
#endif
  ShellResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(folder / "stdout.txt"),
                     ReadText(folder / "stderr.txt")};
  std::filesystem::remove(folder / "stdout.txt");
  std::filesystem::remove(folder / "stderr.txt");
  return result;
}

}  // namespace vd::test
