// The subcommands of dialum-db. Each lives in its own file, adds itself to the application and
// gives `commands` what it runs (cli/ToolCommands.h); main.cpp calls every function listed here.
#pragma once

#include "cli/ToolCommands.h"

namespace CLI {
class App;
}

namespace vd::dialumdb {

void AddCompileCommand(CLI::App& app, cli::ToolCommands& commands);
void AddDumpCommand(CLI::App& app, cli::ToolCommands& commands);
void AddEditionCommand(CLI::App& app, cli::ToolCommands& commands);
void AddGenerateCommand(CLI::App& app, cli::ToolCommands& commands);
void AddQueryCommand(CLI::App& app, cli::ToolCommands& commands);
void AddImportCommand(CLI::App& app, cli::ToolCommands& commands);
void AddTemplateCommand(CLI::App& app, cli::ToolCommands& commands);

}  // namespace vd::dialumdb
