// Reflected CRC-32 (polynomial 0xEDB88320), as used by the payload, the archive directory and
// every extracted entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vd {

inline constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;

// Feeds bytes into a running register. Start with kCrc32Start and complement the final register
// (Crc32Finish) to get the checksum.
std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) noexcept;

constexpr std::uint32_t Crc32Finish(std::uint32_t reg) noexcept {
  return ~reg;
}

// The checksum of one whole buffer.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) noexcept;
inline std::uint32_t Crc32(std::span<const std::uint8_t> bytes) noexcept {
  return Crc32(bytes.data(), bytes.size());
}

}  // namespace vd
