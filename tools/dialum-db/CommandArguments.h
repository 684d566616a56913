// dialum-db's arguments: declares the program's subcommands and their arguments (Commands.h
// has what each runs), parses the call (UTF-8 arguments) and runs the command given, returning its
// exit status. The parser is a header-only library that costs several seconds of compiling in
// every file that includes it, so this is the tool's only file that does.
#pragma once

namespace vd::dialumdb {

int RunCommandLine(int argc, const char* const* argv);

}  // namespace vd::dialumdb
