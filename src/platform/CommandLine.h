// The program's arguments as UTF-8, whatever the system's own form: on Windows the ANSI argv has
// already lost every letter outside its code page, so the UTF-16 command line is read instead.
// What is printed reaches a console whole through platform/ConsoleSession.h.
#pragma once

#include <string>
#include <vector>

namespace vd {

class Utf8CommandLine {
 public:
  Utf8CommandLine(int argc, char** argv);
  Utf8CommandLine(const Utf8CommandLine&) = delete;
  Utf8CommandLine& operator=(const Utf8CommandLine&) = delete;

  int argc() const noexcept { return static_cast<int>(pointers_.size()) - 1; }
  // Null-terminated like main's argv; lives as long as this object.
  char** argv() noexcept { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;
};

}  // namespace vd
