// The designed layout of the four look-up pages: their fields, captions and result columns.
#pragma once

#include "app/Sheets.h"

namespace vd::app {

SearchPageSpec FlatSpec();
SearchPageSpec OrgSpec();
SearchPageSpec PhoneSpec();
SearchPageSpec CodesSpec();

}  // namespace vd::app
