// The subcommands of dialum-db: what each takes once its arguments are parsed, and what runs it.
// Each lives in its own file and knows nothing of the parser; CommandArguments.cpp declares their
// arguments and calls them. A Run function returns the exit status (cli/ExitStatus.h) and throws
// a failure it cannot go on from, as cli/ToolCommands.h describes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "generate/TownGenerator.h"
#include "sheets/SheetArguments.h"

namespace vd::dialumdb {

// template DIR [--force]
struct TemplateOptions {
  std::string directory;
  bool force = false;
};
int RunTemplate(const TemplateOptions& options);

// import RESIDENTS ORGANISATIONS OUT_DIR [--previous DIR] [--compile DIR] ...
struct ImportOptions {
  std::string residents;
  std::string organisations;
  std::string outputDirectory;
  std::string previous;
  std::string compileTo;
  std::string encoding = "auto";
  bool strict = false;
  SheetReadingFlags sheet;  // --include-hidden, --report, -q
};
int RunImport(const ImportOptions& options);

// compile SRC_DIR OUT_DIR [--encoding E] [--strict] [-q]
struct CompileOptions {
  std::string sourceDirectory;
  std::string outputDirectory;
  std::string encoding = "auto";
  bool quiet = false;
  bool strict = false;
};
int RunCompile(const CompileOptions& options);

// dump VDB_DIR OUT_DIR
struct DumpOptions {
  std::string databaseDirectory;
  std::string outputDirectory;
};
int RunDump(const DumpOptions& options);

// generate [--seed N] [--residents N] [--org-lines N] OUT_DIR
struct GenerateOptions {
  TownOptions town;
  std::string outputDirectory;
};
int RunGenerate(const GenerateOptions& options);

// query VDB_DIR PAGE [options]: reads its own arguments, so that every usage error ends with the
// same status.
int RunQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// payload wrap|unwrap|info and embed: `input` is the archive or the program read, `output` the
// file written.
struct PayloadArgs {
  std::string input;
  std::string output;
  std::optional<std::uint64_t> archiveSize;
};
int RunPayloadWrap(const PayloadArgs& args);
int RunPayloadUnwrap(const PayloadArgs& args);
int RunPayloadInfo(const PayloadArgs& args);
int RunEmbed(const PayloadArgs& args);

// edition SHEETS... --program P --town T --edition E -o OUT ...
struct EditionOptions {
  std::vector<std::string> sheets;
  std::string program;
  std::string town;
  std::string edition;
  std::string output;
  std::string helpPage;
  std::string encoding = "auto";
  bool strict = false;
  SheetReadingFlags sheet;  // --include-hidden, --report, -q
};
int RunEditionCommand(const EditionOptions& options);

}  // namespace vd::dialumdb
