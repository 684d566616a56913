// dialum-db: builds the directory's database files from editable tables and back.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "Commands.h"
#include "PayloadCommand.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  CLI::App app(
      "Directory database builder: compiles editable CSV tables into the three database "
      "files, dumps them back, and generates a synthetic town.",
      "dialum-db");
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; "/x" is an absolute path, also on Windows.
  app.allow_windows_style_options(false);

  vd::dialumdb::AddCompileCommand(app);
  vd::dialumdb::AddDumpCommand(app);
  vd::dialumdb::AddGenerateCommand(app);
  vd::dialumdb::AddQueryCommand(app);
  vd::dialumdb::AddPayloadCommand(app);
  vd::dialumdb::AddEmbedCommand(app);

  vd::Utf8CommandLine arguments(argc, argv);
  try {
    app.parse(arguments.argc(), arguments.argv());
  } catch (const CLI::Error& error) {
    // Parse errors print themselves; a command that failed has reported already and throws
    // CLI::RuntimeError. Every failure ends with status 1.
    return app.exit(error) == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "dialum-db: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
