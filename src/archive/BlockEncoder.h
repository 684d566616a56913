// The writing side of the block frame: turns an entry's or a solid group's bytes into the
// compressed stream that BlockDecoder reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vd {

// One entry's data as a sequence of blocks; the decoder reads blocks until it has data.size()
// bytes. method is 1..6. `blockDone`, when given, hears the input length of each block packed.
std::vector<std::uint8_t> EncodeEntryStream(
    std::span<const std::uint8_t> data, std::uint8_t method,
    const std::function<void(std::size_t)>& blockDone = nullptr);

// A solid group's concatenated data as exactly one block.
std::vector<std::uint8_t> EncodeGroupBlock(std::span<const std::uint8_t> data, std::uint8_t method);

}  // namespace vd
