#include "tables/QuotedCell.h"

#include "tables/CellBlanks.h"

namespace vd::dialumdb {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where a text is cut: past its first kQuotedCellCharacters characters; npos when it is that
// short. Characters are counted by their first bytes, so a cut never splits one.
std::size_t CutAt(std::string_view utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (IsContinuationByte(utf8[i])) continue;
    if (characters++ == kQuotedCellCharacters) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string ShortCell(std::string_view utf8) {
  const std::size_t cut = CutAt(utf8);
  if (cut == std::string_view::npos) return std::string(utf8);
  return std::string(utf8.substr(0, cut)) + "\xE2\x80\xA6";
}

std::string QuotedCell(std::string_view utf8) {
  // Invisible characters of the part shown are named (U+00A0), so the clerk can find them.
  const std::size_t cut = CutAt(utf8);
  if (cut == std::string_view::npos) return "\"" + ShowInvisible(utf8) + "\"";
  return "\"" + ShowInvisible(utf8.substr(0, cut)) + "\xE2\x80\xA6\" (" +
         std::to_string(utf8.size()) + " bytes)";
}

}  // namespace vd::dialumdb
