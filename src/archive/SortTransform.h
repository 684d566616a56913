// An order-2 sorting transform: every byte is filed under the two bytes before it (the data taken
// as cyclic), which groups bytes of similar contexts for the order-0 coder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vd {

// Rebuilds buffer[0..length-1] from the sorted bytes there and the data's first two bytes at
// buffer[length] and buffer[length + 1] (so the span must hold length + 2 bytes). A stream whose
// counters would lead outside the sorted bytes is refused.
void InverseSortTransform(std::span<std::uint8_t> buffer, std::size_t length);

// The writer's side: the sorted bytes followed by the data's first two bytes (zeros where the data
// is shorter), data.size() + 2 bytes in all.
std::vector<std::uint8_t> ForwardSortTransform(std::span<const std::uint8_t> data);

}  // namespace vd
