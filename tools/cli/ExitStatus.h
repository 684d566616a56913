// The exit statuses of every command-line tool. Scripts tell the outcomes apart by them, so each
// keeps its number.
#pragma once

namespace vd::cli {

inline constexpr int kExitOk = 0;
// The job could not be done; what it was to write is not there (an existing file is as it was).
inline constexpr int kExitFatal = 1;
// The job is done and written, with warnings on standard error (skipped inputs, damaged entries,
// questionable rows). --strict turns this outcome into kExitFatal.
inline constexpr int kExitWarnings = 2;
// The call itself is wrong: unknown command or option, missing or malformed argument.
inline constexpr int kExitUsage = 3;

// What a job that ran to its end returns. --strict means the same in every tool: a warning fails
// the job as an error does, and the tool then writes nothing.
constexpr int OutcomeStatus(bool errors, bool warnings, bool strict) {
  if (errors || (warnings && strict)) return kExitFatal;
  return warnings ? kExitWarnings : kExitOk;
}

}  // namespace vd::cli
