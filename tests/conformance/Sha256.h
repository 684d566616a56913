// SHA-256, enough to compare extracted files with their listings.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vd::test {

// Lower-case hexadecimal digest.
std::string Sha256Hex(std::span<const std::uint8_t> data);

}  // namespace vd::test
