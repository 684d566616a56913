// A size the user types: a whole number of bytes, or of K, M, G or T (powers of 1024). Nothing
// that is not exactly that (a sign, a fraction, a number past 2^64 - 1) becomes a size: it would
// otherwise turn into "no limit" without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vd::ctxf {

std::optional<std::uint64_t> ParseByteSize(std::string_view text);

// What the tests of archives may decode by default, whatever they declare: 1 TiB.
inline constexpr std::uint64_t kDefaultTestLimit = std::uint64_t{1} << 40;

}  // namespace vd::ctxf
