#include "common/Crc32.h"

#include <array>

namespace vd {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) reg = kTable[(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
  return reg;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) noexcept {
  return Crc32Finish(Crc32Update(kCrc32Start, data, size));
}

}  // namespace vd
