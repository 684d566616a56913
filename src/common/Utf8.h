// The one reading of UTF-8 that every text check shares: well-formed means shortest forms only
// (a longer form would smuggle "." or "/" past a check made on the bytes), no surrogates and
// nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vd {

// The length of the well-formed sequence that starts at text[i] (1 for ASCII), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// The character that starts at text[i], with i moved past it; nullopt where it is not well-formed.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i);

bool IsValidUtf8(std::string_view text);

}  // namespace vd
