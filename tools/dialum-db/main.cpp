// dialum-db: builds the directory's database files from editable tables and back.
#include <CLI/CLI.hpp>

#include "Commands.h"
#include "VersionText.h"
#include "cli/ToolCommands.h"
#include "embed/PayloadCommand.h"
#include "platform/CommandLine.h"
#include "platform/ConsoleSession.h"
#include "platform/InterruptCleanup.h"

namespace {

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

  vd::cli::ToolCommands commands("dialum-db");
  vd::dialumdb::AddTemplateCommand(app, commands);
  vd::dialumdb::AddImportCommand(app, commands);
  vd::dialumdb::AddCompileCommand(app, commands);
  vd::dialumdb::AddDumpCommand(app, commands);
  vd::dialumdb::AddGenerateCommand(app, commands);
  vd::dialumdb::AddQueryCommand(app, commands);
  vd::dialumdb::AddPayloadCommand(app, commands);
  vd::dialumdb::AddEmbedCommand(app, commands);
  vd::dialumdb::AddEditionCommand(app, commands);

  vd::Utf8CommandLine arguments(argc, argv);
  return vd::cli::RunTool(app, commands, arguments.argc(), arguments.argv());
}
