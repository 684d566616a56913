// dialum-db generate [--seed N] [--residents N] [--org-lines N] OUT_DIR: a synthetic town as CSV
// source tables.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "directory/DirectoryTables.h"
#include "generate/TownGenerator.h"
#include "platform/PathText.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

struct GenerateOptions {
  TownOptions town;
  std::string outputDirectory;
};

}  // namespace

void AddGenerateCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand(
      "generate",
      "Write the CSV source tables of a synthetic town and its district to OUT_DIR. The same "
      "options always give the same tables.");
  command->add_option("--seed", options->town.seed, "seed of the town")->capture_default_str();
  command->add_option("--residents", options->town.residents, "residential entries")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{0}, kFlatEntryCapacity));
  command->add_option("--org-lines", options->town.organisationLines, "organisation lines")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{0}, kOrgEntryCapacity));
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the CSV tables (created if missing)")
      ->required();
  commands.onRun(command, [options] {
    WriteSourceTables(GenerateTown(options->town), PathFromUtf8(options->outputDirectory));
    return cli::kExitOk;
  });
}

}  // namespace vd::dialumdb
