// The access a private directory is made with: full access for the current user alone, passed on
// to everything made inside, and nothing inherited from the parent.
#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <memory>

namespace vd::windows {

struct LocalFreeDeleter {
  void operator()(void* p) const noexcept { LocalFree(p); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreeDeleter>;

// What the directory is made with and then set to again: the descriptor, and the parts of it
// that are set (the access list, marked protected so that the parent's grants stay out).
struct OwnerOnlyAccess {
  SecurityDescriptor descriptor;
  SECURITY_INFORMATION parts = 0;
};

// Null descriptor when the current user's identity cannot be read.
OwnerOnlyAccess OwnerOnlyAccessRequest();

}  // namespace vd::windows
