// A program that carries a directory says, in its own bytes, how large an archive it reads: the
// payload has no length, and a publisher's tool must not have to guess it. The build writes the
// mark as a string constant; the tools find it by its prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vd {

inline constexpr std::string_view kArchiveSizeMarkPrefix = "VARNEL-DIALUM-ARCHIVE-SIZE=";
inline constexpr std::size_t kArchiveSizeMarkDigits = 10;
inline constexpr char kArchiveSizeMarkEnd = ';';

// The mark for an archive of `archiveSize` bytes: the prefix, ten decimal digits, the end mark.
std::string ArchiveSizeMark(std::size_t archiveSize);

// The size named by the first complete mark in `program`, or nullopt when it has none.
std::optional<std::size_t> FindArchiveSizeMark(std::span<const std::uint8_t> program);

}  // namespace vd
