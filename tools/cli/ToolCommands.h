// How a command-line tool runs its commands: CLI11 parses the call, then the one command given
// runs and returns the exit status. A command prints its own warnings and results; a failure it
// cannot go on from is thrown, and RunTool prints it once, the same way in every tool.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace vd::cli {

// A call that is wrong in a way the parser cannot see (a malformed pattern, say): ends with
// kExitUsage instead of kExitFatal.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a command does once its arguments are parsed: returns kExitOk, kExitWarnings, or kExitFatal
// after printing its own account of the failure (a list of problems, say).
using CommandRun = std::function<int()>;

class ToolCommands {
 public:
  // `tool` starts every line the runner prints ("ctxf: ...").
  explicit ToolCommands(std::string tool) : tool_(std::move(tool)) {}

  // `run` runs when `command`, a subcommand without subcommands of its own, was given.
  void onRun(const CLI::App* command, CommandRun run) {
    runs_.emplace_back(command, std::move(run));
  }
  // A failed check of the archive reader is also told where it was found while `flag` is set.
  void showFailedCheckWhen(const bool& flag) { showFailedCheck_ = &flag; }

  const std::string& tool() const noexcept { return tool_; }
  const std::vector<std::pair<const CLI::App*, CommandRun>>& runs() const noexcept { return runs_; }
  bool showFailedCheck() const noexcept { return showFailedCheck_ && *showFailedCheck_; }

 private:
  std::string tool_;
  std::vector<std::pair<const CLI::App*, CommandRun>> runs_;
  const bool* showFailedCheck_ = nullptr;
};

// The command word of the call when `app` has no such command: "tool: unknown command 'X' (the
// commands are a, b and c; see tool --help)". Empty when the call starts with an option or a
// known command.
std::string UnknownCommandMessage(const CLI::App& app, const std::string& tool, int argc,
                                  const char* const* argv);

// Parses the call (UTF-8 arguments) and runs the command given. Returns the exit status: a parse
// error or UsageError kExitUsage, any other exception kExitFatal, with the message on `err`.
int RunTool(CLI::App& app, const ToolCommands& commands, int argc, const char* const* argv);
int RunTool(CLI::App& app, const ToolCommands& commands, int argc, const char* const* argv,
            std::ostream& out, std::ostream& err);

}  // namespace vd::cli
