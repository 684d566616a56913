// dialum-db: builds the directory's database files from editable tables and back.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "Commands.h"
#include "PayloadCommand.h"
#include "VersionText.h"
#include "platform/CommandLine.h"
#include "platform/ConsoleSession.h"
#include "platform/InterruptCleanup.h"

namespace {

constexpr int kExitFatal = 1;
constexpr int kExitUsage = 3;

constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 fatal error (the job could not be done: bad tables, unreadable\n"
    "files, a program the archive does not fit); 2 finished with warnings; 3 usage error\n"
    "(unknown command or option, missing argument).";

}  // namespace

int main(int argc, char** argv) {
  const vd::ConsoleSession console;
  vd::RemoveTemporariesOnInterrupt();
  CLI::App app(
      "Directory database builder: imports a town's spreadsheets, compiles editable CSV "
      "tables into the three database files, dumps them back, generates a synthetic town, looks "
      "entries up, and puts the "
      "packed directory into a program (edition does it all from the sheets in one go).",
      "dialum-db");
  app.footer(kExitStatuses);
  app.set_version_flag("--version", std::string("dialum-db ") + vd::kVersionText);
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; "/x" is an absolute path, also on Windows.
  app.allow_windows_style_options(false);

  vd::dialumdb::AddTemplateCommand(app);
  vd::dialumdb::AddImportCommand(app);
  vd::dialumdb::AddCompileCommand(app);
  vd::dialumdb::AddDumpCommand(app);
  vd::dialumdb::AddGenerateCommand(app);
  vd::dialumdb::AddQueryCommand(app);
  vd::dialumdb::AddPayloadCommand(app);
  vd::dialumdb::AddEmbedCommand(app);
  vd::dialumdb::AddEditionCommand(app);

  vd::Utf8CommandLine arguments(argc, argv);
  // CLI11 would only say that an argument was not expected; a mistyped command deserves its name.
  if (arguments.argc() > 1 && arguments.argv()[1][0] != '-') {
    bool known = false;
    for (const CLI::App* command : app.get_subcommands({})) {
      known |= command->check_name(arguments.argv()[1]);
    }
    if (!known) {
      std::cerr << "dialum-db: unknown command '" << arguments.argv()[1]
                << "' (the commands are template, import, compile, dump, generate, query, payload, "
                   "embed and edition; see dialum-db --help)\n";
      return kExitUsage;
    }
  }
  try {
    app.parse(arguments.argc(), arguments.argv());
  } catch (const CLI::RuntimeError& error) {
    // A command that failed has reported already; its status comes with it.
    return error.get_exit_code();
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "dialum-db: " << error.what() << '\n';
    return kExitFatal;
  }
  return 0;
}
