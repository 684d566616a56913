// Where the running program's own file is: the payload is read from there.
#pragma once

#include <filesystem>

namespace vd {

// Empty when the system will not say; opening an empty path then fails like any unopenable file.
std::filesystem::path RunningExecutablePath();

}  // namespace vd
