// 32-bit x86 code in a sub-block: the writer reverses the byte order of address and immediate
// fields and turns the targets of E8/E9 calls and jumps into absolute positions, counted from the
// start of the entry's decoded sub-blocks. The filter undoes both; the transform does them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vd {

// `buffer` is the whole work buffer with the sub-block's `length` bytes at its start;
// `runningTotal` is the sum of the final lengths of the entry's earlier sub-blocks. Returns
// length - 6: the sub-block's last six bytes carry nothing. Lengths below 6 are refused.
std::size_t X86Filter(std::span<std::uint8_t> buffer, std::size_t length,
                      std::uint32_t runningTotal);

// The writer's side: `data` followed by six padding bytes, transformed. The result is
// data.size() + 6 bytes; X86Filter with the same runningTotal gives `data` back.
std::vector<std::uint8_t> ForwardX86Transform(std::span<const std::uint8_t> data,
                                              std::uint32_t runningTotal);

}  // namespace vd
