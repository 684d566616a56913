// How a file being written is named in its directory until it takes its real name: hidden, short
// whatever the target's name, unpredictable, and recognisable as ours.
#pragma once

#include <cstddef>
#include <string_view>

namespace vd {

inline constexpr std::string_view kPendingPrefix = ".vd-";
inline constexpr std::size_t kPendingRandomDigits = 16;
inline constexpr std::string_view kPendingSuffix = ".partial";

}  // namespace vd
