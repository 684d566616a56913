// Which town a directory covers and which edition it is. The text travels in the archive beside
// the database files, so that a program given a new edition without a rebuild names that edition
// and not the one it was built with. Archives made before it carry none; the program then shows
// the edition of its build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd {

inline constexpr std::string_view kEditionFileName = "edition.txt";
// A town's name and an edition's number are a line each; anything longer is not an edition text.
inline constexpr std::size_t kMaxEditionFileSize = 4096;
inline constexpr std::size_t kMaxEditionValueLength = 100;

struct Edition {
  std::string town;    // UTF-8
  std::string number;  // UTF-8
  bool operator==(const Edition&) const = default;
};

// Reads "town = …" and "edition = …" lines (UTF-8; blanks around the values, blank lines, lines
// starting with # and other keys are passed over), the form of the build's own edition file.
// nullopt unless both are there, non-empty, valid UTF-8 without control characters and at most
// kMaxEditionValueLength bytes: a program shows nothing it could not show cleanly.
std::optional<Edition> ParseEdition(std::string_view text);

}  // namespace vd
