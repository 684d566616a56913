// One row of a result list as the list view shows it: the running number as caption, then the
// column texts in column order. All texts Windows-1251.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vd {

inline constexpr std::size_t MaxRowColumns = 4;  // columns after the running number

struct ResultRow {
  std::string caption;
  std::array<std::string, MaxRowColumns> columns;
  std::size_t columnCount = 0;

  void clear() noexcept {
    caption.clear();
    for (std::string& c : columns) c.clear();
    columnCount = 0;
  }
};

}  // namespace vd
