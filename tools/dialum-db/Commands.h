// The subcommands of dialum-db. Each lives in its own file and adds itself to the application;
// main.cpp calls every function listed here.
#pragma once

namespace CLI {
class App;
}

namespace vd::dialumdb {

void AddCompileCommand(CLI::App& app);
void AddDumpCommand(CLI::App& app);
void AddEditionCommand(CLI::App& app);
void AddGenerateCommand(CLI::App& app);
void AddQueryCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddTemplateCommand(CLI::App& app);

}  // namespace vd::dialumdb
