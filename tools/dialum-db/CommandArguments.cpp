/*
 * Builds dialum-db's command line on one CLI11 app: each Add function below makes a subcommand,
 * binds its arguments to the fields of an options struct and registers with cli::ToolCommands,
 * through onRun, the function that runs it. RunCommandLine calls every Add function and only then
 * hands the app to cli::RunTool, which parses argv and runs the subcommand named. The options
 * structs are held by shared_ptr, because the parser writes into their fields during parsing while
 * the run lambda, which captures the pointer, reads them only afterwards, well after the Add
 * function has returned.
 */
#include "CommandArguments.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "VersionText.h"
#include "cli/ToolCommands.h"
#include "directory/DirectoryTables.h"
#include "files/PathArguments.h"
#include "sheets/SheetArguments.h"
#include "sheets/SheetFile.h"
#include "tables/TableOptions.h"

namespace vd::dialumdb {
namespace {

// Shown as the app's footer at the end of its help text.
constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 fatal error (the job could not be done: bad tables, unreadable\n"
    "files, a program the archive does not fit); 2 finished with warnings; 3 usage error\n"
    "(unknown command or option, missing argument).";

// Pass an existing file, folder or sheet; the messages are the parser's own for its checks, which
// on Windows would look the name up in the ANSI code page.
CLI::Validator ExistingFile() {
  // A CLI11 validator passes a value when the function returns an empty string and fails it with
  // the returned text; "FILE" is the word help shows for the value. Problems are worked out by
  // ExistingFileProblem and its siblings rather than by the parser's own existence checks.
  return CLI::Validator([](std::string& name) { return ExistingFileProblem(name); }, "FILE");
}

CLI::Validator ExistingDirectory() {
  return CLI::Validator([](std::string& name) { return ExistingDirectoryProblem(name); }, "DIR");
}

// Used for arguments that may name a sheet inside a workbook, where the help text allows a sheet
// name after the file name.
CLI::Validator ExistingSheetFile() {
  return CLI::Validator([](std::string& name) { return ExistingSheetFileProblem(name); }, "FILE");
}

// --encoding auto|utf-8|windows-1251 and --strict, for compile, import and edition.
void AddTableReadingOptions(CLI::App& command, std::string& encoding, bool& strict) {
  // An unknown encoding name is rejected while parsing, as a usage error; when the option is
  // absent the field keeps the default its options struct gives.
  command
      .add_option("--encoding", encoding,
                  "encoding of CSV files: auto (UTF-8 when the file is UTF-8, else "
                  "Windows-1251), utf-8 or windows-1251")
      ->check([](const std::string& name) { return EncodingNameProblem(name); });
  command.add_flag("--strict", strict, "treat warnings as errors: write nothing and end with 1");
}

// --include-hidden, --report FILE and -q, for import and edition.
void AddSheetReadingOptions(CLI::App& command, SheetReadingFlags& flags) {
  // All three settings land in one SheetReadingFlags, so import and edition hand the sheet readers
  // the same struct.
  command.add_flag("--include-hidden", flags.includeHidden,
                   "import the rows and columns hidden in a workbook too (they are left out, "
                   "with a warning, by default)");
  command.add_option("--report", flags.report,
                     "also write every problem, one a row, to this CSV file (UTF-8) to work "
                     "through in a spreadsheet");
  command.add_flag("-q,--quiet", flags.quiet, "print errors only");
}

void AddTemplateCommand(CLI::App& app, cli::ToolCommands& commands) {
  // Shared rather than local: the option bindings and the run lambda both refer to this struct
  // after AddTemplateCommand returns.
  auto options = std::make_shared<TemplateOptions>();
  CLI::App* command = app.add_subcommand(
      "template",
      "Write the two sheets to fill in, sheet-residents.csv and sheet-organisations.csv, with "
      "their headers and two example rows each, to DIR; then run dialum-db import on them.");
  // A name without leading dashes makes a positional argument in CLI11; required() turns its
  // absence into a usage error.
  command->add_option("DIR", options->directory, "directory for the sheets (created if missing)")
      ->required();
  command->add_flag("--force", options->force, "write over sheets that are there already");
  commands.onRun(command, [options] { return RunTemplate(*options); });
}

void AddImportCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<ImportOptions>();
  // The description is assembled at run time, so help states whether this build reads .xlsx and
  // .ods workbooks or only CSV.
  CLI::App* command = app.add_subcommand(
      "import",
      "Turn the two sheets a town's data is kept in (residents; organisations with a row per "
      "phone line) into the six source tables in OUT_DIR, giving localities, streets, "
      "organisations and departments their ids. The sheets are CSV files (UTF-8 or Windows-1251, "
      "separated by ; , or tabs)" +
          std::string(
              ReadsSpreadsheetFiles()
                  ? " or .xlsx and .ods workbooks (the sheet named, else the one with the headers)"
                  : "; this build reads CSV only") +
          "; columns are found by their headers, in Russian or English, in any order. Problems "
          "are reported by kind; when any is an error, nothing is written. Ends with status 2 "
          "when there were warnings.");
  // Positionals are filled in the order they are added: RESIDENTS, then ORGANISATIONS, then
  // OUT_DIR.
  command
      ->add_option("RESIDENTS", options->residents,
                   "the residents' sheet; a workbook's sheet may be named as book.xlsx:Абоненты")
      ->required()
      ->check(ExistingSheetFile());
  command->add_option("ORGANISATIONS", options->organisations, "the organisations' sheet")
      ->required()
      ->check(ExistingSheetFile());
  // No existence check, since the command creates the directory when it is missing.
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the six tables (created if missing)")
      ->required();
  command
      ->add_option("--previous", options->previous,
                   "the last edition's tables: every record still there keeps its id")
      ->check(ExistingDirectory());
  // Left unchecked for the same reason as OUT_DIR.
  command->add_option("--compile", options->compileTo,
                      "also compile: write indices.vdb, flat.vdb and org.vdb to this directory");
  // The two helpers bind straight into this command's options, so they must be called before
  // parsing, as every Add function here does.
  AddTableReadingOptions(*command, options->encoding, options->strict);
  AddSheetReadingOptions(*command, options->sheet);
  commands.onRun(command, [options] { return RunImport(*options); });
}

void AddCompileCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<CompileOptions>();
  CLI::App* command = app.add_subcommand(
      "compile",
      "Check the CSV source tables in SRC_DIR and write indices.vdb, flat.vdb and org.vdb to "
      "OUT_DIR. Problems are reported by kind with file, line and column; when any is an error, "
      "nothing is written. Ends with status 2 when there were warnings.");
  command->add_option("SRC_DIR", options->sourceDirectory, "directory of the six CSV tables")
      ->required()
      ->check(ExistingDirectory());
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the database files (created if missing)")
      ->required();
  AddTableReadingOptions(*command, options->encoding, options->strict);
  command->add_flag("-q,--quiet", options->quiet, "print errors only");
  commands.onRun(command, [options] { return RunCompile(*options); });
}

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

void AddGenerateCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand(
      "generate",
      "Write the CSV source tables of a synthetic town and its district to OUT_DIR. The same "
      "options always give the same tables.");
  // capture_default_str makes help show the value TownOptions starts with, since the field is not
  // changed unless the option is given.
  command->add_option("--seed", options->town.seed, "seed of the town")->capture_default_str();
  // CLI::Range accepts both ends, so 0 and kFlatEntryCapacity itself pass and anything above is a
  // usage error.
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
  commands.onRun(command, [options] { return RunGenerate(*options); });
}

void AddQueryCommand(CLI::App& app, cli::ToolCommands& commands) {
  // Takes no options struct: its arguments are handed to RunQuery unparsed.
  CLI::App* command = app.add_subcommand(
      "query",
      "Look entries up as the window does (pages flat, org, phone, codes; see query --help)");
  // The command reads its own arguments, so that every usage error ends with the same status.
  command->allow_extras();
  // As a prefix command, every argument after "query" stops being parsed and is kept, in order,
  // for remaining().
  command->prefix_command();
  // Called with no name, this removes the help flag, so "query --help" reaches RunQuery instead of
  // printing the parser's help.
  command->set_help_flag();
  // remaining() is read inside the lambda, at run time, after parsing has filled it.
  commands.onRun(command,
                 [command] { return RunQuery(command->remaining(), std::cout, std::cerr); });
}

void AddPayloadCommand(CLI::App& app, cli::ToolCommands& commands) {
  CLI::App* payload = app.add_subcommand(
      "payload",
      "wrap, unwrap, info: turn a CTXf archive into the payload a program carries, or back, "
      "and tell what a program carries");
  // Exactly one of wrap, unwrap or info must follow; "payload" on its own is a usage error.
  payload->require_subcommand(1);
  // One PayloadArgs serves all three subcommands, since only one of them runs in a call.
  auto args = std::make_shared<PayloadArgs>();

  CLI::App* wrap = payload->add_subcommand(
      "wrap", "Write the payload of ARCHIVE (scrambled, with its checksum trailer) to OUT");
  wrap->add_option("ARCHIVE", args->input, "CTXf archive")->required();
  wrap->add_option("OUT", args->output, "payload file to write")->required();
  commands.onRun(wrap, [args] { return RunPayloadWrap(*args); });

  CLI::App* unwrap = payload->add_subcommand(
      "unwrap", "Check the payload at the end of IN and write the archive it carries to OUT");
  unwrap->add_option("IN", args->input, "payload file, or an executable that carries one")
      ->required();
  unwrap->add_option("OUT", args->output, "archive file to write")->required();
  // archiveSize is optional and stays empty when the option is not given, which leaves
  // RunPayloadUnwrap to choose the size itself.
  unwrap->add_option("--archive-size", args->archiveSize,
                     "length of the carried archive (default: the size the program was built "
                     "for, or for a bare payload file its size minus 4)");
  commands.onRun(unwrap, [args] { return RunPayloadUnwrap(*args); });

  CLI::App* info = payload->add_subcommand(
      "info",
      "Tell the archive size PROGRAM was built for, whether it carries a sound payload (loaded "
      "as the application loads it) and the entries inside; status 1 when it does not");
  info->add_option("PROGRAM", args->input, "the program")->required();
  commands.onRun(info, [args] { return RunPayloadInfo(*args); });
}

void AddEmbedCommand(CLI::App& app, cli::ToolCommands& commands) {
  // Here `output` receives EXECUTABLE, the file rewritten, and `input` receives ARCHIVE, although
  // EXECUTABLE comes first on the command line.
  auto args = std::make_shared<PayloadArgs>();
  CLI::App* embed = app.add_subcommand(
      "embed",
      "Put the payload of ARCHIVE at the end of EXECUTABLE, replacing the one it carries. Any "
      "archive up to the size the program was built for fits (a smaller one is padded in "
      "front); a larger one is refused and the program left as it was. The new program must "
      "load the archive before it replaces the old one. Do not strip or sign the program "
      "afterwards: the payload has to stay its last bytes");
  embed->add_option("EXECUTABLE", args->output, "program that is to carry the database")
      ->required();
  embed->add_option("ARCHIVE", args->input, "CTXf archive of the database")->required();
  commands.onRun(embed, [args] { return RunEmbed(*args); });
}

void AddEditionCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<EditionOptions>();
  CLI::App* command = app.add_subcommand(
      "edition",
      "Make a finished program for a town from its sheets in one go: import the residents' and "
      "the organisations' sheets (as import does), compile them, take the help page, pack the "
      "archive with the town and the edition, test it and embed it into a copy of PROGRAM "
      "written to OUT. Problems in the sheets are reported as import reports them; a failed "
      "step is named, and nothing is written to OUT. Ends with status 2 when there were "
      "warnings.");
  // expected(1, 2) takes one or two values into the vector, and the check is applied to each of
  // them.
  command
      ->add_option("SHEETS", options->sheets,
                   "the residents' and the organisations' sheets; one workbook that holds both "
                   "may be named once")
      ->required()
      ->expected(1, 2)
      ->check(ExistingSheetFile());
  // A required option: unlike the positionals, it is named with --program and may stand anywhere
  // in the call.
  command
      ->add_option("--program", options->program,
                   "the program built to carry a directory (varnel-dialum or varnel-dialum.exe); "
                   "it is only read")
      ->required()
      ->check(ExistingFile());
  command->add_option("--town", options->town, "the town the program is to name")->required();
  command->add_option("--edition", options->edition, "the edition it is to name, as 2027.1")
      ->required();
  command->add_option("-o,--output", options->output, "the program to write")->required();
  // Optional; when absent, helpPage stays empty and the command falls back to the page the program
  // carries.
  command
      ->add_option("--help-page", options->helpPage,
                   "the help page to pack (default: the one PROGRAM carries)")
      ->check(ExistingFile());
  AddTableReadingOptions(*command, options->encoding, options->strict);
  AddSheetReadingOptions(*command, options->sheet);
  commands.onRun(command, [options] { return RunEditionCommand(*options); });
}

}  // namespace

// argv is taken as UTF-8 text; returns the exit status that cli::RunTool reports for the whole
// call.
int RunCommandLine(int argc, const char* const* argv) {
  CLI::App app(
      "Directory database builder: imports a town's spreadsheets, compiles editable CSV "
      "tables into the three database files, dumps them back, generates a synthetic town, looks "
      "entries up, and puts the "
      "packed directory into a program (edition does it all from the sheets in one go).",
      "dialum-db");
  app.footer(kExitStatuses);
  // Printing the version ends the call before any subcommand is required.
  app.set_version_flag("--version", std::string("dialum-db ") + kVersionText);
  // Exactly one subcommand is required; a bare "dialum-db" is a usage error.
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; "/x" is an absolute path, also on Windows.
  app.allow_windows_style_options(false);

  // Collects the run function of each subcommand as the Add functions register them.
  cli::ToolCommands commands("dialum-db");
  // Subcommands are listed in help in the order they are added here.
  AddTemplateCommand(app, commands);
  AddImportCommand(app, commands);
  AddCompileCommand(app, commands);
  AddDumpCommand(app, commands);
  AddGenerateCommand(app, commands);
  AddQueryCommand(app, commands);
  AddPayloadCommand(app, commands);
  AddEmbedCommand(app, commands);
  AddEditionCommand(app, commands);
  // Every subcommand and option must be added before this call, which parses argv and runs the one
  // subcommand given.
  return cli::RunTool(app, commands, argc, argv);
}

}  // namespace vd::dialumdb
