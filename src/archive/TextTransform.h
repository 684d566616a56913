// The writer's text transform, the exact inverse of TextFilter for the same sub-block type: spaces
// after line ends (bit 0x08), capitals turned into lower case behind the codes 0x02 / 0x03 (modes 1
// to 3), and in mode 1 letter groups replaced by their code bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vd {

std::vector<std::uint8_t> ForwardTextTransform(std::span<const std::uint8_t> data,
                                               std::uint8_t blockType);

// The individual layers, exposed for tests.
std::vector<std::uint8_t> InsertLineStartSpaces(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> LowerCaseWithCodes(std::span<const std::uint8_t> data, unsigned mode);
std::vector<std::uint8_t> CompressWords(std::span<const std::uint8_t> data);

}  // namespace vd
