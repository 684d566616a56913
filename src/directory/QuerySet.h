// The four normalised patterns of one search run. Which field fills which slot depends on the page:
//   residential: phone, surname, initials, address
//   organisation: phone, organisation, department, address
//   reverse look-up: phone, and "**" in the other three
//   town codes: the town in phonePattern only
#pragma once

#include "directory/QueryNormalise.h"

namespace vd {

struct QuerySet {
  PatternSlot phonePattern{};
  PatternSlot namePattern{};
  PatternSlot subPattern{};
  PatternSlot addressPattern{};
};

}  // namespace vd
