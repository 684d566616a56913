// ctxf: lists, tests, extracts and creates CTXf archives.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "Commands.h"
#include "common/Cp1251.h"

namespace {

using vd::ctxf::kExitUsage;

// Patterns match the stored names, which are Windows-1251; list files are read as they are.
std::optional<std::vector<std::string>> StoredPatterns(const std::vector<std::string>& given) {
  std::vector<std::string> patterns;
  for (const std::string& text : given) {
    if (!text.empty() && text.front() == '@') {
      patterns.push_back(text);
      continue;
    }
    std::optional<std::string> cp1251 = vd::Utf8ToCp1251(text);
    if (!cp1251) {
      std::cerr << "ctxf: the pattern " << text << " cannot be written in Windows-1251\n";
      return std::nullopt;
    }
    patterns.push_back(*cp1251);
  }
  return patterns;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "ctxf - the CTXf archiver: lists, tests, extracts and creates CTXf archives.\n"
      "Exit status: 0 success, 1 fatal error, 2 some entry failed its CRC check or was not\n"
      "written, 3 wrong usage."};
  app.require_subcommand(1);

  std::string archive;
  std::vector<std::string> patterns;
  std::string destination = ".";
  bool dropPaths = false;
  int method = -1;
  bool fast = false;
  bool best = false;
  bool solid = false;
  std::string base;
  std::vector<std::string> paths;
  const std::string patternHelp =
      "entries to take: wildcard patterns (* any run, ? one character) matched against the whole "
      "stored name with its backslashes, or @FILE naming a list of patterns, one a line; none "
      "means every entry";

  bool verbose = false;
  app.add_flag("-v,--verbose", verbose,
               "after a fatal error, also tell which check failed and at what offset");

  CLI::App* list = app.add_subcommand("l",
                                      "List the entries of an archive: date and time, "
                                      "attributes, size, packed size, CRC, solid group, name");
  list->add_option("archive", archive, "the archive (\".cxf\" is tried when the name fails)")
      ->required();

  CLI::App* test =
      app.add_subcommand("t", "Test entries: decode them and check their CRC, writing nothing");
  test->add_option("archive", archive, "the archive")->required();
  test->add_option("patterns", patterns, patternHelp);

  CLI::App* extract = app.add_subcommand(
      "x", "Extract entries below a directory, with their stored paths, times and attributes");
  extract->add_option("archive", archive, "the archive")->required();
  extract->add_option("-o,--output", destination, "destination directory (default: current)");
  extract->add_flag("-e,--no-paths", dropPaths,
                    "drop the stored directories: every file goes directly into the destination");
  extract->add_option("patterns", patterns, patternHelp);
  bool keepExisting = false;
  extract->add_flag("-n,--keep", keepExisting,
                    "leave files that already exist as they are (by default they are replaced)");
  std::optional<std::uint64_t> outputLimit;
  extract->add_option("--max-total", outputLimit,
                      "refuse, before writing anything, when the selected entries declare more "
                      "than this many bytes in all (default: the free space of the destination)");

  CLI::App* add = app.add_subcommand(
      "a",
      "Create an archive from files and directories (directories recursively, in name "
      "order; times from the files' modification times)");
  CLI::Option* methodOption =
      add->add_option("-m,--method", method,
                      "method: 0 stores, 1 (quickest) to 6 (extreme) compress; by default the "
                      "method that packs this input smallest, found by packing at most 1 MiB of "
                      "it (pieces from across a larger input) with each method")
          ->check(CLI::Range(0, 6));
  CLI::Option* fastOption =
      add->add_flag("--fast", fast, "no trials: method 1, the quickest")->excludes(methodOption);
  add->add_flag("--best", best,
                "try every method on the whole input and keep the smallest (about seven times "
                "the time of one method)")
      ->excludes(methodOption)
      ->excludes(fastOption);
  add->add_flag("--solid", solid, "pack the files in solid groups");
  bool strict = false;
  add->add_flag("--strict", strict,
                "stop at the first file that cannot be stored (by default it is skipped with a "
                "notice and the run ends with status 2)");
  add->add_option("-C,--directory", base,
                  "take the paths relative to this directory (names are stored as given)");
  add->add_option("archive", archive, "the archive to create (replaced if it exists)")->required();
  add->add_option("paths", paths, "files and directories to add")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kExitUsage;
  }

  if (list->parsed()) return vd::ctxf::ListArchive(archive, verbose);
  if (test->parsed() || extract->parsed()) {
    const auto selection = StoredPatterns(patterns);
    if (!selection) return kExitUsage;
    vd::ctxf::ExtractRequest request;
    request.archive = archive;
    request.verbose = verbose;
    request.selection = *selection;
    request.writeFiles = extract->parsed();
    request.destination = extract->parsed() ? destination : std::string();
    request.keepPaths = !dropPaths;
    request.keepExisting = keepExisting;
    request.outputLimit = outputLimit;
    return vd::ctxf::ExtractArchive(request);
  }
  vd::ctxf::AddRequest request;
  request.archive = archive;
  request.verbose = verbose;
  request.paths.assign(paths.begin(), paths.end());
  request.base = base;
  request.method = method < 0 ? std::nullopt : std::optional<std::uint8_t>(method);
  request.effort = fast   ? vd::ChoiceEffort::Fast
                   : best ? vd::ChoiceEffort::Best
                          : vd::ChoiceEffort::Normal;
  request.solid = solid;
  request.strict = strict;
  return vd::ctxf::CreateArchive(request);
}
