#include "platform/WindowFont.h"

namespace vd {

// The design's own family where the system has it, else Arial-metric fonts that carry Cyrillic.
WindowFont SystemWindowFont() {
  const std::vector<std::string> arialMetric = {"Liberation Sans", "DejaVu Sans"};
  return {"MS Sans Serif", 11, false, {{"MS Sans Serif", arialMetric}, {"Arial", arialMetric}}};
}

}  // namespace vd
