#include "common/Crc32.h"

#include <array>

namespace vd {
namespace {

// Eight tables: table k advances the register over a byte followed by k zero bytes, so that eight
// input bytes fold into the register with eight look-ups and no per-byte dependency chain. The
// payload and every extracted entry pass through here, so this is on the start-up path.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (std::size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
  }
  return t;
}

constexpr Tables kTables = MakeTables();

inline std::uint32_t Byte(std::uint32_t v, int shift) {
  return (v >> shift) & 0xFFu;
}

}  // namespace

std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) noexcept {
  const auto& t = kTables;
  while (size >= 8) {
    const std::uint32_t lo =
        reg ^
        (static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    const std::uint32_t hi =
        static_cast<std::uint32_t>(data[4]) | static_cast<std::uint32_t>(data[5]) << 8 |
        static_cast<std::uint32_t>(data[6]) << 16 | static_cast<std::uint32_t>(data[7]) << 24;
    reg = t[7][Byte(lo, 0)] ^ t[6][Byte(lo, 8)] ^ t[5][Byte(lo, 16)] ^ t[4][Byte(lo, 24)] ^
          t[3][Byte(hi, 0)] ^ t[2][Byte(hi, 8)] ^ t[1][Byte(hi, 16)] ^ t[0][Byte(hi, 24)];
    data += 8;
    size -= 8;
  }
  for (std::size_t i = 0; i < size; ++i) reg = t[0][(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
  return reg;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) noexcept {
  return Crc32Finish(Crc32Update(kCrc32Start, data, size));
}

}  // namespace vd
