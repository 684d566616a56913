// The text of a table file as a spreadsheet saved it: UTF-8 with or without a byte-order mark, or
// Windows-1251 (what "CSV" means to a spreadsheet set up for Russian on Windows). Detected unless
// the publisher names the encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

enum class SheetEncoding { Detect, Utf8, Windows1251 };

// "auto", "utf-8"/"utf8", "windows-1251"/"cp1251"; nullopt for anything else.
std::optional<SheetEncoding> SheetEncodingFromName(std::string_view name);

struct SheetText {
  std::string utf8;  // without the byte-order mark
  SheetEncoding read = SheetEncoding::Utf8;
};

// Text that starts with the byte-order mark or is (mostly) valid UTF-8 is UTF-8; anything else is
// Windows-1251, in which every byte is a character, so reading never fails.
SheetText DecodeSheetText(std::string_view bytes, SheetEncoding encoding);

const char* SheetEncodingName(SheetEncoding encoding);

}  // namespace vd::dialumdb
