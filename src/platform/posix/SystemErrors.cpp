#include "platform/SystemErrors.h"

namespace vd {

const std::error_category& SystemErrorCategory() noexcept {
  return std::generic_category();
}

}  // namespace vd
