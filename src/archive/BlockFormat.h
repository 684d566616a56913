// The block frame's fixed sizes and the one way a malformed block is refused. Reader and writer
// both take their limits from here, so that nothing the writer produces is refused by the reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/FatalError.h"

namespace vd {

// The work buffer every sub-block is decoded and filtered in; a filter's result is written behind
// the sub-block's data, so data and result must fit in it together.
inline constexpr std::size_t kSubBlockBufferSize = 0x140000;

// Length fields: 14 + 10 bits for a block, 14 + 5 bits for a sub-block.
inline constexpr std::uint32_t kMaxBlockLength = (1u << 24) - 1;
inline constexpr std::uint32_t kMaxSubBlockLength = (1u << 19) - 1;

// A long repeat is recognised only where this many bytes agree with the predicted position.
inline constexpr unsigned kRepeatMinMatch = 56;
inline constexpr std::size_t kRepeatTableSize = 65536;

// The high nibble of a sub-block's type picks its coder and reverse filter.
enum class SubBlockKind : std::uint8_t {
  Model = 0x0,
  Text = 0x1,
  X86 = 0x2,
  Channels = 0x3,
  SortedDelta = 0x4,
  Predicted = 0x5,
  PredictedByte = 0x6,
};

inline constexpr std::uint8_t MakeBlockType(SubBlockKind kind, unsigned lowNibble) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(kind) << 4) | (lowNibble & 0x0F));
}

// Bit of a text sub-block's type: spaces were inserted after line ends.
inline constexpr std::uint8_t kTextLineStartSpaces = 0x08;

// An x86 sub-block carries six bytes beyond its data, which the reverse filter drops.
inline constexpr std::size_t kX86TailBytes = 6;

// Damaged or hostile block data that would make the reader step outside its buffers. The format
// does not detect these itself; we refuse them instead of guessing.
[[noreturn]] inline void RefuseMalformedBlock() {
  FatalExit(FatalCode::HeaderDamage);
}

}  // namespace vd
