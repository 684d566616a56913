#include "archive/BlockEncoder.h"

#include <stdexcept>

namespace vd {

// Placeholder until the block frame's writing side lands.
std::vector<std::uint8_t> EncodeEntryStream(std::span<const std::uint8_t>, std::uint8_t) {
  throw std::logic_error("compressed methods are not available in this build");
}

std::vector<std::uint8_t> EncodeGroupBlock(std::span<const std::uint8_t>, std::uint8_t) {
  throw std::logic_error("compressed methods are not available in this build");
}

}  // namespace vd
