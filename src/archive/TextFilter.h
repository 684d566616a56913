// Undoes the writer's text transform on a decoded sub-block: word groups back to letters (mode 1),
// capital codes back to capitals, and the spaces the writer put after line ends removed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vd {

// `buffer` is the whole work buffer; its first `length` bytes are the sub-block. Each step writes
// behind the data and moves its result to the start. Returns the new length; a result that would
// not fit behind the data is refused as a malformed block.
std::size_t TextFilter(std::span<std::uint8_t> buffer, std::size_t length, std::uint8_t blockType);

// The three steps, exposed for tests.
std::size_t ExpandWords(std::span<std::uint8_t> buffer, std::size_t length);
std::size_t RestoreCase(std::span<std::uint8_t> buffer, std::size_t length, unsigned mode);
std::size_t DropLineStartSpaces(std::span<std::uint8_t> buffer, std::size_t length);

}  // namespace vd
