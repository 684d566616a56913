// ctxf: lists, tests, extracts and creates CTXf archives.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "ByteSize.h"
#include "Commands.h"
#include "Selection.h"
#include "VersionText.h"
#include "cli/ToolCommands.h"
#include "common/Cp1251.h"
#include "platform/CommandLine.h"
#include "platform/ConsoleSession.h"
#include "platform/InterruptCleanup.h"
#include "platform/PathText.h"

namespace {

// Shown under every help text through app.footer, so the statuses are documented in one place.
constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 fatal error (the archive could not be read or written);\n"
    "2 finished with warnings (an entry failed its CRC check or was not written, or a pattern\n"
    "matched no entry); 3 usage error (unknown command or option, missing argument).";

}  // namespace

// Builds the parser for the four commands, registers a run for each, and hands both to RunTool.
int main(int argc, char** argv) {
  const vd::ConsoleSession console;
  vd::RemoveTemporariesOnInterrupt();
  CLI::App app{"ctxf - the CTXf archiver: lists, tests, extracts and creates CTXf archives.",
               "ctxf"};
  app.footer(kExitStatuses);
  app.set_version_flag("--version", std::string("ctxf ") + vd::kVersionText);
  // Exactly one of l, t, x or a must be given; a bare ctxf fails the parse.
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; "/x" is an absolute path, also on Windows.
  app.allow_windows_style_options(false);

  // These variables are shared by every subcommand: the parse fills only the options of the one
  // given, and the run lambdas read them afterwards.
  std::string archive;
  std::vector<std::string> patterns;
  std::string destination = ".";
  bool dropPaths = false;
  bool quiet = false;
  // -1 stands for no --method; the add run turns it into an unset method, so that one is chosen
  // for the input.
  int method = -1;
  bool fast = false;
  bool best = false;
  bool solid = false;
  std::string base;
  std::vector<std::string> paths;
  const std::string patternHelp =
      "entries to take: wildcard patterns (* any run, ? one character) matched against the whole "
      "stored name, folders separated by \\ or /, or @FILE naming a list of patterns, one a line "
      "(UTF-8, or Windows-1251 when not valid UTF-8); none means every entry";
  const std::string quietHelp =
      "print errors only: no progress line, no per-entry lines, totals or notices";

  bool verbose = false;
  const std::string verboseHelp =
      "after a fatal error, also tell which check failed and at what offset; with a, also count "
      "the times kept to the even second below";
  app.add_flag("-v,--verbose", verbose, verboseHelp);

  CLI::App* list = app.add_subcommand("l",
                                      "List the entries of an archive: date and time, "
                                      "attributes, size, packed size, CRC, solid group, name");
  list->add_option("archive", archive, "the archive (\".cxf\" is tried when the name fails)")
      ->required();

  // Kept as text: the validator below only checks it, and the extract run parses it again. Empty
  // means the option was not given.
  std::string outputLimit;
  const CLI::Validator byteSize(
      [](std::string& text) -> std::string {
        // An empty message tells CLI11 the value is accepted; any other text is the error shown to
        // the user.
        if (vd::ctxf::ParseByteSize(text)) return {};
        return "'" + text + "' is not a size: give a whole number of bytes, or of K, M, G or T";
      },
      "SIZE");

  CLI::App* test =
      app.add_subcommand("t", "Test entries: decode them and check their CRC, writing nothing");
  test->add_flag("-q,--quiet", quiet, quietHelp);
  test->add_option("archive", archive, "the archive")->required();
  test->add_option("patterns", patterns, patternHelp);
  // t and x bind --max-total to the same string, and only one subcommand runs, so it never carries
  // a value across commands.
  test->add_option("--max-total", outputLimit,
                   "refuse, before decoding anything, when the selected entries declare more "
                   "than this many bytes in all: a number, or with K, M, G or T (default: 1T)")
      ->check(byteSize);

  CLI::App* extract = app.add_subcommand(
      "x",
      "Extract entries below a directory, with their stored paths, times and attributes; an "
      "existing file of the same name is replaced");
  extract->add_option("archive", archive, "the archive")->required();
  extract->add_option("-o,--output", destination, "destination directory (default: current)");
  extract->add_flag("-e,--no-paths", dropPaths,
                    "drop the stored directories: every file goes directly into the destination");
  extract->add_flag("-q,--quiet", quiet, quietHelp);
  extract->add_option("patterns", patterns, patternHelp);
  bool keepExisting = false;
  extract->add_flag("-n,--keep", keepExisting,
                    "leave files that already exist as they are (by default they are replaced)");
  extract
      ->add_option("--max-total", outputLimit,
                   "refuse, before writing anything, when the selected entries declare more "
                   "than this many bytes in all: a number, or with K, M, G or T (default: the "
                   "free space of the destination)")
      ->check(byteSize);

  CLI::App* add = app.add_subcommand(
      "a",
      "Create an archive from files and directories (directories recursively, in name "
      "order; times from the files' modification times). What the format cannot keep "
      "(execute permissions, owners, symbolic links, times finer than 2 seconds or outside "
      "1980-2107) is counted in one notice on standard error");
  // Range(0, 6) keeps the value within what the uint8_t method field takes, so the narrowing in
  // the add run is exact.
  CLI::Option* methodOption =
      add->add_option("-m,--method", method,
                      "method: 0 stores, 1 (quickest) to 6 (extreme) compress; by default the "
                      "method that packs this input smallest, found by packing at most 1 MiB of "
                      "it (pieces from across a larger input) with each method")
          ->check(CLI::Range(0, 6));
  // --fast, --best and --method exclude one another in pairs, so at most one of them reaches the
  // add run.
  CLI::Option* fastOption =
      add->add_flag("--fast", fast, "no trials: method 1, the quickest")->excludes(methodOption);
  add->add_flag("--best", best,
                "try every method on the whole input and keep the smallest (about seven times "
                "the time of one method)")
      ->excludes(methodOption)
      ->excludes(fastOption);
  add->add_flag("--solid", solid,
                "pack the files in solid groups (extracting one file then decodes its whole "
                "group)");
  bool strict = false;
  add->add_flag("--strict", strict,
                "stop at the first file that cannot be stored, with status 1 and no archive "
                "written (by default it is skipped with a notice and the run ends with status 2)");
  add->add_option("-C,--directory", base,
                  "take the paths relative to this directory (names are stored as given)");
  add->add_flag("-q,--quiet", quiet, quietHelp);
  add->add_option("archive", archive, "the archive to create (replaced if it exists)")->required();
  add->add_option("paths", paths, "files and directories to add")->required();

  // "ctxf t -v x.cxf" as well as "ctxf -v t x.cxf": an option belongs wherever a user puts it.
  for (CLI::App* command : {list, test, extract, add}) {
    command->add_flag("-v,--verbose", verbose, verboseHelp);
  }

  // Each command runs with what the parse put into the variables above.
  vd::cli::ToolCommands commands("ctxf");
  commands.showFailedCheckWhen(verbose);
  // l takes no patterns or limits: it lists every entry.
  commands.onRun(list, [&] { return vd::ctxf::ListArchive(vd::PathFromUtf8(archive)); });
  // One run serves both t and x. extract->parsed() tells them apart, turning on file writing and
  // the destination only for x.
  const auto extractRun = [&] {
    vd::ctxf::ExtractRequest request;
    // Expanded first, so a bad pattern or list file ends the run as an error before the archive is
    // opened.
    request.selection = vd::ctxf::ExpandSelection(patterns);
    request.archive = vd::PathFromUtf8(archive);
    request.verbose = verbose;
    request.writeFiles = extract->parsed();
    if (extract->parsed()) request.destination = vd::PathFromUtf8(destination);
    request.keepPaths = !dropPaths;
    request.keepExisting = keepExisting;
    // An explicit --max-total wins. Otherwise t gets the 1 TiB default, and x leaves the limit
    // unset, which ExtractRequest takes as the free space of the destination.
    if (!outputLimit.empty()) {
      // The text already passed the byteSize check, so this parse yields a value.
      request.outputLimit = vd::ctxf::ParseByteSize(outputLimit);
    } else if (!request.writeFiles) {
      request.outputLimit = vd::ctxf::kDefaultTestLimit;
    }
    request.quiet = quiet;
    return vd::ctxf::ExtractArchive(request);
  };
  commands.onRun(test, extractRun);
  commands.onRun(extract, extractRun);
  commands.onRun(add, [&] {
    vd::ctxf::AddRequest request;
    request.archive = vd::PathFromUtf8(archive);
    request.verbose = verbose;
    // The paths keep the order given on the command line.
    for (const std::string& path : paths) request.paths.push_back(vd::PathFromUtf8(path));
    request.base = vd::PathFromUtf8(base);
    // For example, -m 0 stores and gives 0 here, while no -m leaves -1 and so no method.
    request.method = method < 0 ? std::nullopt : std::optional<std::uint8_t>(method);
    // Only one of fast and best can be set, because of the exclusions above; neither means Normal
    // effort.
    request.effort = fast   ? vd::ChoiceEffort::Fast
                     : best ? vd::ChoiceEffort::Best
                            : vd::ChoiceEffort::Normal;
    request.solid = solid;
    request.strict = strict;
    request.quiet = quiet;
    return vd::ctxf::CreateArchive(request);
  });

  vd::Utf8CommandLine arguments(argc, argv);
  // RunTool parses the converted arguments and runs the command registered with onRun. Its result
  // is the process's exit status.
  return vd::cli::RunTool(app, commands, arguments.argc(), arguments.argv());
}
