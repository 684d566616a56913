// The category of the codes that the operating system's own calls return. On Windows its texts
// come from the system in the user's language, as UTF-8 like every other message of ours (the
// runtime's own category gives them in the ANSI code page, which turns Cyrillic into junk inside
// UTF-8 output); they compare with the portable std::errc conditions as the runtime's codes do, so
// that a full disk or a missing file is told apart the same way on every system. Elsewhere the
// calls report errno values, and this is the generic category.
#pragma once

#include <string>
#include <system_error>

namespace vd {

const std::error_category& SystemErrorCategory() noexcept;

inline std::error_code SystemError(int code) noexcept {
  return {code, SystemErrorCategory()};
}

// The reason the last failed call of this thread left (GetLastError on Windows, errno elsewhere).
// Read it at once: any later call may overwrite it.
std::error_code LastSystemError() noexcept;

// The portable condition of a code, the runtime's own system codes included (on Windows these are
// the same Windows codes, read the same way); a code with no portable meaning stays a condition of
// its own category.
std::error_condition PortableCondition(const std::error_code& error) noexcept;

// The system's own text for `error` in Russian, as UTF-8, where it has one (Windows with its
// Russian texts installed, for codes of its own calls); empty otherwise.
std::string SystemTextInRussian(const std::error_code& error);

// Whether error.message() is UTF-8 (the system's texts of our category on Windows) rather than in
// the encoding of the C locale.
bool MessageIsUtf8(const std::error_code& error) noexcept;

}  // namespace vd
