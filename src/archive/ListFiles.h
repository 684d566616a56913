// Selections as people give them: each text is a pattern, or "@FILE" naming a list file whose
// non-empty lines are further texts (so a list may name other lists). Lists are read as UTF-8 when
// they are valid UTF-8 (a byte-order mark dropped), otherwise as Windows-1251, the encoding older
// lists were written in.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/UserFacingError.h"
#include "platform/FileSystem.h"

namespace vd {

// A list file that cannot be read, or lists that name each other without end.
class ListFileError : public UserFacingError {
 public:
  explicit ListFileError(const std::string& text);
};

// The non-empty lines of a list file's bytes, as UTF-8. CR LF, LF and a bare CR all end a line.
std::vector<std::string> ListFileLines(std::string_view bytes);

// Calls `pattern` with every text of `given` (UTF-8) in order, each "@FILE" replaced by the
// expansion of FILE's lines. Throws ListFileError.
void ExpandListFiles(std::span<const std::string> given, FileSystem& files,
                     const std::function<void(const std::string&)>& pattern);

}  // namespace vd
