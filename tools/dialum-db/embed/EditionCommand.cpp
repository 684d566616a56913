// dialum-db edition SHEETS… --program P --town T --edition E -o OUT: the publisher's whole way
// from the sheets to a finished program in one command: import, compile, help page, archive, test,
// embed. Everything is made in memory; OUT is written last, under a temporary name beside it that
// takes its name only when the program is whole, so a failure at any step leaves nothing there.
#include <chrono>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "embed/EditionArchive.h"
#include "files/FileIo.h"
#include "payload/PayloadEmbedding.h"
#include "platform/PathText.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetsToDirectory.h"
#include "tables/DatabaseOutput.h"
#include "tables/Report.h"

namespace vd::dialumdb {
namespace {

// Ends the command with `status` once its own message is printed.
struct EditionStop {
  int status;
};

[[noreturn]] void StepFailed(const EditionOptions& options, const char* step,
                             const std::string& reason) {
  std::cerr << "dialum-db edition: the " << step << " step failed: " << reason
            << "; nothing was written to " << options.output << '\n';
  throw EditionStop{cli::kExitFatal};
}

// Runs one step; what it throws is reported under the step's name.
template <typename Body>
auto Step(const EditionOptions& options, const char* step, Body body) {
  try {
    return body();
  } catch (const EditionStop&) {
    throw;
  } catch (const std::exception& error) {
    StepFailed(options, step, error.what());
  }
}

void Say(const EditionOptions& options, const std::string& line) {
  if (!options.sheet.quiet) std::cout << line << '\n' << std::flush;
}

// Import and compile: the problems are reported as `import` reports them.
SheetsResult ImportSheets(const EditionOptions& options, int& status) {
  Diagnostics diagnostics;
  SheetsRequest request;
  request.residents = options.sheets.front();
  // One workbook may hold both sheets: each is picked by its headers.
  request.organisations = options.sheets.back();
  request.encoding = *SheetEncodingFromName(options.encoding);
  request.layout.includeHidden = options.sheet.includeHidden;
  request.quiet = options.sheet.quiet;
  SheetsResult sheets = ImportAndCompileSheets(request, diagnostics);
  PrintReport(diagnostics, std::cerr, options.sheet.quiet);
  if (!options.sheet.report.empty()) {
    Step(options, "report",
         [&] { WriteWholeFile(PathFromUtf8(options.sheet.report), ReportTable(diagnostics)); });
  }
  status = ReportStatus(diagnostics, options.strict);
  if (diagnostics.hasErrors() || !sheets.encoded) {
    // The compile's checks (duplicate numbers, the limits) are reported at the sheets' cells too.
    StepFailed(options, sheets.importFailed ? "import" : "compile",
               sheets.importFailed ? "errors in the sheets" : "errors found compiling the sheets");
  }
  if (status == cli::kExitFatal)
    StepFailed(options, "import", "warnings, which --strict makes errors");
  Say(options, "import and compile: " + TablesSummary(sheets.tables.source) + "; " +
                   std::to_string(diagnostics.warningCount()) + " warning(s)");
  return sheets;
}

// One file named for both sheets must be a workbook that holds both; a CSV file is one sheet.
void CheckOneWorkbook(const EditionOptions& options) {
  if (options.sheets.size() != 1) return;
  const std::string file = SplitSheetPath(options.sheets.front()).first;
  std::string extension = PathToUtf8(PathFromUtf8(file).extension());
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".xlsx" || extension == ".ods") return;
  std::cerr << "dialum-db edition: " << options.sheets.front()
            << " is one sheet; name the residents' and the organisations' sheets (one file only "
               "when it is an .xlsx or .ods workbook that holds both)\n";
  throw EditionStop{cli::kExitUsage};
}

int RunEdition(const EditionOptions& options) {
  CheckOneWorkbook(options);
  const Edition edition{options.town, options.edition};
  try {
    EditionText(edition);
  } catch (const std::invalid_argument& error) {
    std::cerr << "dialum-db edition: --town and --edition: " << error.what() << '\n';
    throw EditionStop{cli::kExitUsage};
  }
  int status = 0;
  SheetsResult sheets = ImportSheets(options, status);

  EditionFiles files;
  files.indices = std::move(sheets.encoded->indices);
  files.flat = std::move(sheets.encoded->flat);
  files.org = std::move(sheets.encoded->org);
  files.edition = edition;
  files.help = Step(options, "help page", [&] {
    return options.helpPage.empty() ? CarriedHelpPage(PathFromUtf8(options.program))
                                    : ReadWholeFile(PathFromUtf8(options.helpPage));
  });
  Say(options, "help page: " + std::to_string(files.help.size()) + " bytes, " +
                   (options.helpPage.empty() ? "the one the program carries" : options.helpPage));

  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::vector<std::uint8_t> archive =
      Step(options, "archive", [&] { return PackEdition(files, now); });
  Say(options, "archive: " + std::to_string(archive.size()) + " bytes");
  Step(options, "test", [&] { CheckEditionArchive(archive, files); });
  Say(options, "test: every file comes out as it went in");

  const EmbedResult embedded = Step(options, "embed", [&] {
    return EmbedPayloadAs(PathFromUtf8(options.program), PathFromUtf8(options.output), archive);
  });
  Say(options, "embed: wrote " + options.output + ", the program for " + edition.town +
                   ", edition " + edition.number + " (an archive of " +
                   std::to_string(archive.size()) + " bytes, room for " +
                   std::to_string(embedded.archiveSize) + ")");
  return status;
}

}  // namespace

int RunEditionCommand(const EditionOptions& options) {
  try {
    return RunEdition(options);
  } catch (const EditionStop& stop) {
    return stop.status;
  }
}

}  // namespace vd::dialumdb
