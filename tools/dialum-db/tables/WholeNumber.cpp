/*
 * Only digits, a point, then zeros collapse to the whole part: "007.00" gives "007".
 */
#include "tables/WholeNumber.h"

namespace vd::dialumdb {

std::string_view WithoutZeroFraction(std::string_view cell) noexcept {
  const std::size_t point = cell.find('.');
  // ".5", "12" and "12." come back unchanged. "-1.0" fails the digit check below.
  if (point == 0 || point == std::string_view::npos || point + 1 == cell.size()) return cell;
  const std::string_view whole = cell.substr(0, point);
  const std::string_view fraction = cell.substr(point + 1);
  if (whole.find_first_not_of("0123456789") != std::string_view::npos ||
      fraction.find_first_not_of('0') != std::string_view::npos) {
    return cell;
  }
  return whole;
}

}  // namespace vd::dialumdb
