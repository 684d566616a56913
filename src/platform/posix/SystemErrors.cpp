#include "platform/SystemErrors.h"

#include <cerrno>

namespace vd {

const std::error_category& SystemErrorCategory() noexcept {
  return std::generic_category();
}

std::error_code LastSystemError() noexcept {
  return SystemError(errno);
}

std::error_condition PortableCondition(const std::error_code& error) noexcept {
  return error.default_error_condition();
}

// The C library's texts are English or in the locale's encoding; the window has its own words.
std::string SystemTextInRussian(const std::error_code&) {
  return {};
}

bool MessageIsUtf8(const std::error_code&) noexcept {
  return false;
}

}  // namespace vd
