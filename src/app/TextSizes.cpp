/*
 * Holds the offered text-size percentages in one list built on first use.
 */
#include "TextSizes.h"

namespace vd::app {

const std::vector<int>& TextSizes() {
  static const std::vector<int> sizes = {100, 115, 130, 150, 175, 200};
  return sizes;
}

}  // namespace vd::app
