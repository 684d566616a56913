#include "cli/ToolCommands.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "cli/ExitStatus.h"
#include "common/FatalError.h"

namespace vd::cli {
namespace {

// "a, b and c"
std::string CommandList(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = app.get_subcommands({});
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i != 0) list += i + 1 == commands.size() ? " and " : ", ";
    list += commands[i]->get_name();
  }
  return list;
}

// The message, then what only the archive reader knows: which file and why where the message is
// bare, and with the tool's verbose flag which check failed and where.
int ReportFailure(const std::exception& error, const ToolCommands& commands, std::ostream& out,
                  std::ostream& err) {
  out.flush();
  err << commands.tool() << ": " << error.what() << '\n';
  const auto* fatal = dynamic_cast<const FatalError*>(&error);
  if (fatal && !fatal->explanation().empty()) {
    err << commands.tool() << ": " << fatal->explanation() << '\n';
  }
  if (fatal && commands.showFailedCheck()) {
    err << commands.tool() << ": failed check: " << fatal->detail() << '\n';
  }
  return kExitFatal;
}

}  // namespace

std::string UnknownCommandMessage(const CLI::App& app, const std::string& tool, int argc,
                                  const char* const* argv) {
  // CLI11 would only say that an argument was not expected; a mistyped command deserves its name.
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') return {};
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->check_name(argv[1])) return {};
  }
  return tool + ": unknown command '" + argv[1] + "' (the commands are " + CommandList(app) +
         "; see " + tool + " --help)";
}

int RunTool(CLI::App& app, const ToolCommands& commands, int argc, const char* const* argv) {
  return RunTool(app, commands, argc, argv, std::cout, std::cerr);
}

int RunTool(CLI::App& app, const ToolCommands& commands, int argc, const char* const* argv,
            std::ostream& out, std::ostream& err) {
  if (const std::string unknown = UnknownCommandMessage(app, commands.tool(), argc, argv);
      !unknown.empty()) {
    err << unknown << '\n';
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end here too, with status 0.
    return app.exit(error, out, err) == 0 ? kExitOk : kExitUsage;
  }
  for (const auto& [command, run] : commands.runs()) {
    if (!command->parsed()) continue;
    try {
      return run();
    } catch (const UsageError& error) {
      out.flush();
      err << commands.tool() << ": " << error.what() << '\n';
      return kExitUsage;
    } catch (const std::exception& error) {
      return ReportFailure(error, commands, out, err);
    }
  }
  // Every command a tool adds has a run; CLI11 has required one, so this is a tool's own mistake.
  err << commands.tool() << ": the command given has nothing to run\n";
  return kExitFatal;
}

}  // namespace vd::cli
