// What each compression method asks of the context model: its longest context, the pool size
// and the reaction to a full pool (restart, or prune for the strongest method).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vd {

struct MethodParameters {
  std::string_view name;
  int order;               // longest context length; 0 for "no compression"
  unsigned poolMegabytes;  // pool of poolMegabytes * 2^20 bytes; 0 for "no compression"
  bool cutOffWhenFull;     // prune instead of restarting when the pool is full
};

inline constexpr std::array<MethodParameters, 7> MethodTable = {{
    {"No compression", 0, 0, false},
    {"Quickest", 3, 5, false},
    {"Fast", 4, 12, false},
    {"Normal", 7, 25, false},
    {"Good", 9, 44, false},
    {"Superb", 11, 60, false},
    {"Extreme", 14, 70, true},
}};

inline constexpr unsigned kMaxMethod = 6;

}  // namespace vd
