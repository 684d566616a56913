// What the user asked `t` and `x` to take: patterns from the command line and from @LIST files,
// turned into the Windows-1251 forms that are matched against stored names.
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ToolCommands.h"

namespace vd::ctxf {

struct Pattern {
  std::string given;               // as the user wrote it (UTF-8), for messages
  std::vector<std::string> forms;  // Windows-1251, each matched against the stored names
};

// A pattern that cannot be matched as written (a usage error).
class PatternError : public cli::UsageError {
 public:
  using cli::UsageError::UsageError;
};

// Stored names separate folders with backslashes; a slash, as people on this system type it,
// selects the same entries.
std::vector<std::string> PatternForms(std::string_view cp1251);

// Expands every "@FILE" (also inside list files) and converts each pattern. Throws PatternError or
// ListFileError (archive/ListFiles.h).
std::vector<Pattern> ExpandSelection(std::span<const std::string> given);

// The patterns that select none of `names`.
std::vector<std::string> UnmatchedPatterns(std::span<const Pattern> patterns,
                                           std::span<const std::string> names);

}  // namespace vd::ctxf
