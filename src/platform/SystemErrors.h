// The category of the codes that the operating system's own calls return. On Windows its texts
// come from the system in the user's language, as UTF-8 like every other message of ours (the
// runtime's own category gives them in the ANSI code page, which turns Cyrillic into junk inside
// UTF-8 output); they compare with the portable std::errc conditions as the runtime's codes do.
// Elsewhere the calls report errno values, and this is the generic category.
#pragma once

#include <system_error>

namespace vd {

const std::error_category& SystemErrorCategory() noexcept;

inline std::error_code SystemError(int code) noexcept {
  return {code, SystemErrorCategory()};
}

}  // namespace vd
