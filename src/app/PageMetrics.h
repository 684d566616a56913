// The distances that the window's pages share, in pixels at the designed size (100 %).
#pragma once

namespace vd::app {

inline constexpr int kPageMargin = 8;    // around everything on a page
inline constexpr int kFieldHeight = 18;  // a search field, and the row of fields it sets

}  // namespace vd::app
