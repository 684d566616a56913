// The problem list has a budget: past it, problems are counted, not kept, and both the printed
// report and the --report table end with a line that says how many were not listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "DialumDbRun.h"
#include "cli/ExitStatus.h"
#include "files/FileIo.h"
#include "support/Files.h"
#include "tables/Diagnostics.h"
#include "tables/Report.h"

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

// Counts only '\n' characters, so a last line without a line end is not counted.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReportCap, PastTheBudgetProblemsAreCountedAndSaidToBeUnlisted) {
  // The budget of 5 keeps five items. 8 errors and 4 warnings make 12 problems, so 12 - 5 = 7 are
  // counted but not kept.
  Diagnostics diagnostics(5);
  // The errors are added first, so the five kept items are all errors. The 7 unlisted are then 3
  // errors (8 - 5) and all 4 warnings, as the expected line says.
  for (int i = 0; i < 8; ++i) diagnostics.Error("a.csv", 2 + i, 1, "phone: \"x\" is bad");
  for (int i = 0; i < 4; ++i) diagnostics.Warning("a.csv", 20 + i, 2, "surname: odd");
  EXPECT_EQ(diagnostics.items().size(), 5u);
  EXPECT_EQ(diagnostics.errorCount(), 8u);
  EXPECT_EQ(diagnostics.warningCount(), 4u);
  EXPECT_EQ(diagnostics.unlisted(), 7u);
  // Errors give status 1 even when most of them were not kept.
  EXPECT_EQ(ReportStatus(diagnostics, false), 1);

  const std::string unlisted =
      "7 more problems (3 errors, 4 warnings) past the first 5 were not listed";
  std::ostringstream printed;
  PrintReport(diagnostics, printed, false);
  EXPECT_NE(printed.str().find(unlisted), std::string::npos) << printed.str();
  // The totals still count every problem, kept or not.
  EXPECT_NE(printed.str().find("total: 8 errors, 4 warnings\n"), std::string::npos)
      << printed.str();

  const std::string table = ReportTable(diagnostics);
  // 1 + 5 + 1 = 7 lines: one header, one per kept item and one for the unlisted count.
  EXPECT_EQ(Lines(table), 1u + 5u + 1u) << table;  // the header, the kept, the count
  // The count sits in the table's sixth field after five empty ones, opened by a quote.
  EXPECT_NE(table.find(";;;;;\"" + unlisted), std::string::npos) << table;
}

TEST(ReportCap, WarningsPastTheBudgetStillMakeStatusTwo) {
  // A budget of 0 keeps nothing, yet the warning is still counted and decides the status.
  Diagnostics diagnostics(0);
  diagnostics.Warning("a.csv", 2, 1, "odd");
  EXPECT_TRUE(diagnostics.items().empty());
  EXPECT_EQ(ReportStatus(diagnostics, false), cli::kExitWarnings);
  // Setting the flag turns a warnings-only outcome into status 1.
  EXPECT_EQ(ReportStatus(diagnostics, true), 1);
}

// The default budget is used here. 26 x 3 = 78 distinct messages, one of each; 50 kinds are listed
// and 78 - 50 = 28 are folded into one line, 28 problems in all.
TEST(ReportCap, KindsPastTheFiftiethAreCountedInOneLine) {
  Diagnostics diagnostics;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'c'; ++b) {
      diagnostics.Error("a.csv", 2, 1, std::string("problem of kind ") + a + b);
    }
  }
  std::ostringstream printed;
  PrintReport(diagnostics, printed, false);
  EXPECT_NE(printed.str().find("... and 28 more kinds of error (28 in all)\n"), std::string::npos)
      << printed.str();
  // "zc" is the last kind made, so it lies past the fiftieth and must not be printed.
  EXPECT_EQ(printed.str().find("kind zc"), std::string::npos);
}

// A town-sized sheet with every row wrong twice: the report file stops at the budget, the terminal
// gets a few lines, and neither loses the count.
TEST(ReportCap, ASheetOfManyBadRowsGivesABoundedReport) {
  ScratchDirectory dir;
  // At two problems per row this gives about 2000 more problems than the budget keeps.
  const std::size_t rows = kKeptProblems / 2 + 1000;
  std::string residents = "Телефон;Фамилия;Инициалы;Город;Улица;Дом\n";
  for (std::size_t i = 0; i < rows; ++i) residents += "x;Жук;ИП;Варнел;ул. Мира;12/1\n";
  dir.Write("residents.csv", residents);
  dir.Write("organisations.csv",
            "Телефон;Организация;Отдел;Город;Улица;Дом\n2-10-01;Почта;;Варнел;ул. Мира;1\n");
  const auto run = RunDialumDb(dir, "import residents.csv organisations.csv out --report r.csv");
  EXPECT_EQ(run.status, 1);
  const std::string report = ReadTextFile(dir.path() / "r.csv");
  // One header, kKeptProblems kept rows and one unlisted line.
  EXPECT_EQ(Lines(report), 1 + kKeptProblems + 1);
  const std::string unlisted = std::to_string(2 * rows - kKeptProblems) + " more problems (" +
                               std::to_string(2 * rows - kKeptProblems) +
                               " errors, 0 warnings) past the first " +
                               std::to_string(kKeptProblems) + " were not listed";
  // The report is large, so only its tail is shown when this fails.
  EXPECT_NE(report.find(unlisted), std::string::npos) << report.substr(report.size() - 300);
  // Thousands of problems still print fewer than 30 lines to the terminal.
  EXPECT_LT(Lines(run.err), 30u) << run.err;
  EXPECT_NE(run.err.find(unlisted), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("total: " + std::to_string(2 * rows) + " errors"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace vd::dialumdb
