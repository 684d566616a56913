// Reasons of our own for refusing a file, given as error codes beside the system's, so that a
// message can name them the same way ("PATH: REASON").
#pragma once

#include <string_view>
#include <system_error>

namespace vd {

enum class FileProblem { NotRegularFile = 1 };

const std::error_category& FileProblemCategory() noexcept;

inline std::error_code make_error_code(FileProblem problem) noexcept {
  return {static_cast<int>(problem), FileProblemCategory()};
}

// The names PendingFile uses while a file is being written: a leftover of a killed run can be
// recognised and is never taken for a user's file.
bool IsPendingFileName(std::string_view name) noexcept;

}  // namespace vd

template <>
struct std::is_error_code_enum<vd::FileProblem> : std::true_type {};
