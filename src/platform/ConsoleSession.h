// Standard output and error as a person at a console reads them. A command-line program makes one
// at the start of main and keeps it to the end.
//
// On Windows a console is given text as UTF-16, so no code page stands between our UTF-8 and the
// letters shown; its output code page is set to UTF-8 for the bytes that other code may write, and
// put back as it was found when the program ends, by returning, by exit or by Ctrl+C: the console
// outlives the program. Pipes and files get UTF-8 bytes on every system.
#pragma once

namespace vd {

class ConsoleSession {
 public:
  ConsoleSession();
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
};

}  // namespace vd
