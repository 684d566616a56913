/*
 * Judges an --encoding value only by whether SheetEncodingFromName accepts it; an empty result
 * means it is accepted.
 */
#include "tables/TableOptions.h"

#include "sheets/SheetText.h"

namespace vd::dialumdb {

std::string EncodingNameProblem(const std::string& name) {
  return SheetEncodingFromName(name) ? std::string()
                                     : "use auto, utf-8 or windows-1251, not " + name;
}

}  // namespace vd::dialumdb
