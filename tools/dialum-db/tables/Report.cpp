#include "tables/Report.h"

#include <map>
#include <vector>

#include "cli/ExitStatus.h"
#include "common/TerminalText.h"
#include "tables/Csv.h"

namespace vd::dialumdb {
namespace {

// The first places of a kind are shown; the rest are counted.
constexpr std::size_t kExamplesPerKind = 3;
// Kinds shown of each severity; the rest are counted in one line.
constexpr std::size_t kKindsShown = 50;

struct Group {
  std::size_t count = 0;
  std::vector<const Diagnostic*> examples;
};

std::string Plural(std::size_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string DiagnosticKind(const Diagnostic& d) {
  std::string kind;
  bool quoted = false;
  bool attached = false;  // within digits that follow a letter or a hyphen
  for (std::size_t i = 0; i < d.message.size(); ++i) {
    const char c = d.message[i];
    const bool digit = c >= '0' && c <= '9';
    if (!digit) {
      attached = false;
    } else if (i > 0 && !attached) {
      const char before = d.message[i - 1];
      attached =
          before == '-' || (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
    }
    if (c == '"') {
      if (!quoted) kind += "\"\xE2\x80\xA6\"";  // "…"
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c >= '0' && c <= '9' && !attached) {
      // A count, a line or an id varies between problems of one kind; digits that belong to a
      // word (UTF-8, Windows-1251) do not.
      if (kind.empty() || kind.back() != 'N') kind += 'N';
    } else {
      kind += c;
    }
  }
  return kind;
}

// "N more problems (E errors, W warnings) were not listed", for the end of a report.
std::string UnlistedLine(const Diagnostics& diagnostics) {
  std::size_t errors = diagnostics.errorCount();
  std::size_t warnings = diagnostics.warningCount();
  for (const Diagnostic& d : diagnostics.items()) {
    --(d.severity == Diagnostic::Severity::Error ? errors : warnings);
  }
  return std::to_string(diagnostics.unlisted()) + " more problems (" + Plural(errors, "error") +
         ", " + Plural(warnings, "warning") + ") past the first " +
         std::to_string(diagnostics.items().size()) +
         " were not listed; mend these and run the job again";
}

void PrintReport(const Diagnostics& diagnostics, std::ostream& out, bool quiet) {
  for (const Diagnostic::Severity severity :
       {Diagnostic::Severity::Error, Diagnostic::Severity::Warning}) {
    // Kinds in the order they were first met, which follows the files and their lines.
    std::vector<std::string> order;
    std::map<std::string, Group> groups;
    for (const Diagnostic& d : diagnostics.items()) {
      if (d.severity != severity) continue;
      const std::string kind = DiagnosticKind(d);
      Group& group = groups[kind];
      if (group.count++ == 0) order.push_back(kind);
      if (group.examples.size() < kExamplesPerKind) group.examples.push_back(&d);
    }
    const bool warning = severity == Diagnostic::Severity::Warning;
    if (warning && quiet) continue;
    std::size_t shown = 0;
    for (const std::string& kind : order) {
      const Group& group = groups[kind];
      if (shown++ == kKindsShown) {
        std::size_t rest = 0;
        for (auto it = order.begin() + kKindsShown; it != order.end(); ++it) {
          rest += groups[*it].count;
        }
        out << "... and " << Plural(order.size() - kKindsShown, "more kind") << " of "
            << (warning ? "warning" : "error") << " (" << rest << " in all)\n";
        break;
      }
      out << (warning ? "warning" : "error") << " (" << group.count
          << "\xC3\x97): " << EscapeForTerminal(kind) << '\n';
      for (const Diagnostic* d : group.examples) {
        out << "  " << EscapeForTerminal(FormatDiagnostic(*d)) << '\n';
      }
      if (group.count > group.examples.size()) {
        out << "  ... and " << group.count - group.examples.size() << " more\n";
      }
    }
  }
  if (diagnostics.unlisted() != 0) out << EscapeForTerminal(UnlistedLine(diagnostics)) << '\n';
  const std::size_t errors = diagnostics.errorCount();
  const std::size_t warnings = diagnostics.warningCount();
  if (errors + warnings != 0) {
    out << "total: " << Plural(errors, "error") << ", " << Plural(warnings, "warning") << '\n';
  }
}

std::string ReportTable(const Diagnostics& diagnostics) {
  std::string table(kUtf8ByteOrderMark);
  // Semicolons and CRLF, as a spreadsheet set up for Russian on Windows reads a CSV file.
  const CsvStyle style{';', "\r\n"};
  AppendCsvRow(table, {"file", "row", "column", "header", "severity", "message"}, style);
  const auto number = [](std::size_t n) { return n == 0 ? std::string() : std::to_string(n); };
  for (const Diagnostic& d : diagnostics.items()) {
    const std::string column =
        d.lettered && d.column != 0 ? ColumnLetters(d.column) : number(d.column);
    AppendCsvRow(table,
                 {d.file, number(d.line), column, d.header,
                  d.severity == Diagnostic::Severity::Error ? "error" : "warning", d.message},
                 style);
  }
  if (diagnostics.unlisted() != 0) {
    AppendCsvRow(table, {"", "", "", "", "", UnlistedLine(diagnostics)}, style);
  }
  return table;
}

int ReportStatus(const Diagnostics& diagnostics, bool strict) {
  return cli::OutcomeStatus(diagnostics.hasErrors(), diagnostics.warningCount() != 0, strict);
}

}  // namespace vd::dialumdb
