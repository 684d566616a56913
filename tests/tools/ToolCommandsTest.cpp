// Both tools end every outcome the same way: the runner in tools/cli gives the status scripts rely
// on and prints a failure once, with the tool's name. Checked on a small tool of its own and on
// dialum-db itself.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialumDbRun.h"
#include "cli/ExitStatus.h"
#include "cli/ToolCommands.h"
#include "common/FatalError.h"

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

// The exit status and everything written to the error stream; standard output is dropped.
struct ToolOutcome {
  int status;
  std::string err;
};

// A tool "demo" whose commands end each way a command can.
ToolOutcome RunDemo(std::vector<const char*> arguments) {
  CLI::App app("demo", "demo");
  // Requiring exactly one command makes a run with no arguments a usage error, status 3 in the
  // cases below.
  app.require_subcommand(1);
  bool verbose = false;
  app.add_flag("-v", verbose);
  cli::ToolCommands commands("demo");
  // As the -v case shows, the flag's value after parsing decides whether a FatalError's failed
  // check is printed.
  commands.showFailedCheckWhen(verbose);
  commands.onRun(app.add_subcommand("done", ""), [] { return cli::kExitOk; });
  commands.onRun(app.add_subcommand("warns", ""), [] { return cli::kExitWarnings; });
  commands.onRun(app.add_subcommand("throws", ""),
                 []() -> int { throw std::runtime_error("out.txt: No space left on device"); });
  commands.onRun(app.add_subcommand("misused", ""),
                 []() -> int { throw cli::UsageError("'[' is not a pattern"); });
  commands.onRun(app.add_subcommand("damaged", ""), []() -> int {
    // The tool prints the code's words ("I/O error") and then the explanation, each line starting
    // with the tool's name.
    throw FatalError(FatalCode::IoError, false, {}, FatalOrigin{"entry marker", 57})
        .explain("a.cxf: Permission denied");
  });
  // The parser takes the first argument as the program name, so "demo" goes first.
  arguments.insert(arguments.begin(), "demo");
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      cli::RunTool(app, commands, static_cast<int>(arguments.size()), arguments.data(), out, err);
  return {status, err.str()};
}

TEST(ToolCommands, EveryOutcomeEndsWithItsStatusAndOneMessage) {
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string err;  // the start of what is printed
  };
  // An unknown command lists every command in the order it was added. A bad option gives status 3,
  // and its text is left unchecked by the empty prefix.
  const std::vector<Case> cases = {
      {{"done"}, 0, ""},
      {{"warns"}, 2, ""},
      {{"throws"}, 1, "demo: out.txt: No space left on device\n"},
      {{"misused"}, 3, "demo: '[' is not a pattern\n"},
      {{"damaged"}, 1, "demo: I/O error\ndemo: a.cxf: Permission denied\n"},
      {{"-v", "damaged"},
       1,
       "demo: I/O error\ndemo: a.cxf: Permission denied\ndemo: failed check: entry marker at "
       "offset 57"},
      {{"dnoe"},
       3,
       "demo: unknown command 'dnoe' (the commands are done, warns, throws, misused and damaged; "
       "see demo --help)\n"},
      {{"done", "--nonsense"}, 3, ""},
      {{}, 3, ""},
  };
  for (const Case& c : cases) {
    const ToolOutcome outcome = RunDemo(c.arguments);
    // Names the case in failure messages: its last argument, or "(nothing)".
    const std::string call = c.arguments.empty() ? "(nothing)" : c.arguments.back();
    EXPECT_EQ(outcome.status, c.status) << call << ": " << outcome.err;
    // Only the start is compared, because output may follow the expected text.
    EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err) << call;
    // Status 0 or 2 also requires the error stream to be wholly empty.
    if (c.status == 0 || c.status == 2) {
      EXPECT_EQ(outcome.err, "") << call << ": a command that ends well prints its own words only";
    }
  }
}

TEST(ToolCommands, StrictMakesWarningsFail) {
  // The cases show the rule: the first argument alone gives kExitFatal, the second alone gives
  // kExitWarnings, and the third turns the second's warnings into kExitFatal while doing nothing
  // by itself.
  EXPECT_EQ(cli::OutcomeStatus(false, false, false), cli::kExitOk);
  EXPECT_EQ(cli::OutcomeStatus(false, true, false), cli::kExitWarnings);
  EXPECT_EQ(cli::OutcomeStatus(false, true, true), cli::kExitFatal);
  EXPECT_EQ(cli::OutcomeStatus(true, false, false), cli::kExitFatal);
  EXPECT_EQ(cli::OutcomeStatus(false, false, true), cli::kExitOk);
}

// The statuses and first words README and scripts rely on, from the tool as a publisher runs it.
TEST(ToolCommands, DialumDbKeepsItsStatusesAndMessages) {
  ScratchDirectory dir;
  // A file already in place; the "template sheets" case fails with 1 and must leave it untouched.
  dir.Write("sheets/sheet-residents.csv", "kept");
  struct Case {
    std::string arguments;
    int status;
    std::string err;  // the start of what is printed
  };
  // Missing arguments are usage errors (3), while paths that lead nowhere fail the run (1).
  // Messages from a command begin with the tool and command names.
  const std::vector<Case> cases = {
      {"--help", 0, ""},
      {"frobnicate", 3,
       "dialum-db: unknown command 'frobnicate' (the commands are template, import, compile, "
       "dump, generate, query, payload, embed and edition; see dialum-db --help)\n"},
      {"compile", 3, ""},
      {"query", 3, "dialum-db query: "},
      {"query nowhere flat", 1, "dialum-db query: "},
      {"payload info nowhere.exe", 1, "dialum-db payload info: "},
      {"dump nowhere out", 3, ""},
      {"template sheets", 1, "dialum-db: "},
  };
  for (const Case& c : cases) {
    const auto result = RunDialumDb(dir, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.arguments;
  }
  // The failed template command must not have overwritten the file it found.
  EXPECT_EQ(vd::test::ReadText(dir.path() / "sheets/sheet-residents.csv"), "kept");
}

}  // namespace
}  // namespace vd::dialumdb
