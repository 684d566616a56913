#include "QuotedCell.h"

#include "CellBlanks.h"

namespace vd::dialumdb {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string QuotedCell(std::string_view utf8) {
  // Characters are counted by their first bytes, so a cut never splits one. Invisible characters
  // of the part shown are named (U+00A0), so the clerk can find them.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (IsContinuationByte(utf8[i])) continue;
    if (characters++ == kQuotedCellCharacters) {
      return "\"" + ShowInvisible(utf8.substr(0, i)) + "\xE2\x80\xA6\" (" +
             std::to_string(utf8.size()) + " bytes)";
    }
  }
  return "\"" + ShowInvisible(utf8) + "\"";
}

}  // namespace vd::dialumdb
