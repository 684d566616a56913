// The report a publisher acts on: problems grouped by kind, each kind with its count and its first
// places as file:line:column, errors before warnings, then the totals. Texts from the tables are
// escaped before they reach the terminal.
#pragma once

#include <ostream>
#include <string>

#include "tables/Diagnostics.h"

namespace vd::dialumdb {

// The kind of a problem: its message with the cell's own texts and numbers taken out, so that
// "phone: "12a" is not a phone number" and "phone: "x" is not a phone number" are one kind.
std::string DiagnosticKind(const Diagnostic& diagnostic);

// Warnings are left out when quiet (their count is still given).
void PrintReport(const Diagnostics& diagnostics, std::ostream& out, bool quiet);

// Every problem kept (see kKeptProblems), one a row, then a row that counts the rest, as a CSV
// table (UTF-8 with a byte-order mark, which spreadsheets need to tell it from their own code
// page): file, row, column (a sheet's by letter), header, severity, message.
std::string ReportTable(const Diagnostics& diagnostics);

// What a job that wrote (or would have written) its files ends with (cli::OutcomeStatus): 1 with
// an error, or with a warning when warnings are errors (strict); 2 with a warning; 0 otherwise.
int ReportStatus(const Diagnostics& diagnostics, bool strict);

}  // namespace vd::dialumdb
