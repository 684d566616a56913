// The text sizes the window offers, in percent of the designed size, smallest first.
#pragma once

#include <vector>

namespace vd::app {

// The designed size, where a first start and Ctrl+0 put the text.
inline constexpr int kFirstTextSize = 100;

const std::vector<int>& TextSizes();

}  // namespace vd::app
