// Long repeats inside a block. Both sides keep a table of 65,536 earlier positions, indexed by a
// hash of the last eight bytes; wherever the data continue as they did at the remembered position
// for at least 56 bytes, the writer keeps those 56 bytes and codes the rest of the repeat as a
// length, which the reader copies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vd {

// `coded` are the block's collected bytes; the result is `finalLength` bytes. Coded data shorter
// than eight bytes, or lengths that run past the coded bytes, are refused.
std::vector<std::uint8_t> ExpandRepeats(std::span<const std::uint8_t> coded,
                                        std::uint32_t finalLength);

// The writer's side; data must hold at least eight bytes.
std::vector<std::uint8_t> ForwardRepeatTransform(std::span<const std::uint8_t> data);

}  // namespace vd
