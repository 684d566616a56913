// dialum-db dump VDB_DIR OUT_DIR: the three database files back to editable CSV tables.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "files/PathArguments.h"
#include "platform/PathText.h"
#include "tables/DirectoryFileReader.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

struct DumpOptions {
  std::string databaseDirectory;
  std::string outputDirectory;
};

FileImage ReadImage(const std::filesystem::path& directory, std::string_view name) {
  return FileImage(ReadWholeFile(directory / name));
}

int RunDump(const DumpOptions& options) {
  const std::filesystem::path in = PathFromUtf8(options.databaseDirectory);
  const FileImage indices = ReadImage(in, kIndicesFileName);
  const FileImage flat = ReadImage(in, kFlatFileName);
  const FileImage org = ReadImage(in, kOrgFileName);
  DirectorySource source;
  try {
    source = DecodeDirectory(indices, flat, org);
  } catch (const DirectoryFileError& error) {
    std::cerr << "dialum-db: " << PathToUtf8(in / error.fileName()) << ": " << error.problem()
              << '\n';
    return cli::kExitFatal;
  }
  WriteSourceTables(source, PathFromUtf8(options.outputDirectory));
  return cli::kExitOk;
}

}  // namespace

void AddDumpCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand(
      "dump",
      "Write the database files of VDB_DIR as CSV source tables to OUT_DIR; compiling them "
      "again gives the same files.");
  command
      ->add_option("VDB_DIR", options->databaseDirectory,
                   "directory holding indices.vdb, flat.vdb and org.vdb")
      ->required()
      ->check(ExistingDirectory());
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the CSV tables (created if missing)")
      ->required();
  commands.onRun(command, [options] { return RunDump(*options); });
}

}  // namespace vd::dialumdb
