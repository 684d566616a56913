#include "sheets/SheetText.h"

#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "common/Utf8.h"
#include "tables/Csv.h"

namespace vd::dialumdb {

std::optional<SheetEncoding> SheetEncodingFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "auto") return SheetEncoding::Detect;
  if (lower == "utf-8" || lower == "utf8") return SheetEncoding::Utf8;
  if (lower == "windows-1251" || lower == "cp1251" || lower == "1251") {
    return SheetEncoding::Windows1251;
  }
  return std::nullopt;
}

namespace {

// Windows-1251 letters seldom form a valid UTF-8 sequence (a capital followed by Ё, « or №), while
// a UTF-8 file with a damaged cell is mostly valid sequences: the text is UTF-8 when it has more
// valid sequences than runs of bytes that are not UTF-8. The damaged cells are then reported.
bool LooksLikeUtf8(std::string_view bytes) {
  std::size_t sequences = 0;
  std::size_t badRuns = 0;
  bool inBadRun = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 1) {
      inBadRun = false;
      ++i;
    } else if (length != 0) {
      ++sequences;
      inBadRun = false;
      i += length;
    } else {
      badRuns += !inBadRun;
      inBadRun = true;
      ++i;
    }
  }
  return sequences > badRuns;
}

}  // namespace

SheetText DecodeSheetText(std::string_view bytes, SheetEncoding encoding) {
  const bool byteOrderMark = bytes.starts_with(kUtf8ByteOrderMark);
  if (encoding == SheetEncoding::Detect) {
    const bool utf8 = byteOrderMark || IsValidUtf8(bytes) || LooksLikeUtf8(bytes);
    encoding = utf8 ? SheetEncoding::Utf8 : SheetEncoding::Windows1251;
  }
  if (encoding == SheetEncoding::Windows1251) return {Cp1251ToUtf8(bytes), encoding};
  if (byteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return {std::string(bytes), encoding};
}

const char* SheetEncodingName(SheetEncoding encoding) {
  switch (encoding) {
    case SheetEncoding::Windows1251:
      return "Windows-1251";
    case SheetEncoding::Utf8:
      return "UTF-8";
    case SheetEncoding::Detect:
      break;
  }
  return "detected";
}

}  // namespace vd::dialumdb
