// Cheap looks at a sample of bytes that suggest which transforms could pay: text and its code page,
// x86 call patterns, and the record size of tabular data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vd {

enum class TextCodePage { None, Ascii, Windows1251, Oem866 };

// Text if almost every byte is printable or a line break; which code page its high bytes suggest.
TextCodePage ProbeText(std::span<const std::uint8_t> sample);

// Near calls and jumps whose 32-bit displacement is small (high bytes 00 00 or FF FF), per 64 KiB.
std::size_t CountX86Calls(std::span<const std::uint8_t> sample);

// Records are looked for up to this length; the 24-byte entries of 64-bit symbol and relocation
// tables are the longest common ones.
inline constexpr unsigned kMaxProbedRecord = 32;

// The record length (2..32) at which bytes most often repeat or change little; 1 if none stands
// out.
unsigned ProbeRecordSize(std::span<const std::uint8_t> sample);

}  // namespace vd
