// The face the window draws its text in. The window was designed for a small sans-serif bitmap face
// of 11 pixels; each system offers the nearest face it has, and the window applies it.
#pragma once

#include <string>
#include <vector>

namespace vd {

// A family the system may lack and the families that stand in for it, in order.
struct FontStandIns {
  std::string family;
  std::vector<std::string> standIns;
};

struct WindowFont {
  std::string family;
  int size = 0;
  // Points follow the display's scaling; pixels keep the designed size on any display.
  bool sizeInPoints = false;
  // Set up before the face is chosen; the search fields' own face is among them.
  std::vector<FontStandIns> standIns;
};

WindowFont SystemWindowFont();

}  // namespace vd
