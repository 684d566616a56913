// Helpers shared by the block-frame tests: a work buffer the size of the reader's, and byte
// vectors written the way the format's examples are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "archive/BlockFormat.h"

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

inline Bytes Str(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Runs `filter(buffer, length)` on `data` inside a fresh work buffer and returns the result.
template <typename Filter>
Bytes RunInWorkBuffer(const Bytes& data, Filter filter) {
  std::vector<std::uint8_t> buffer(kSubBlockBufferSize, 0xCC);
  std::copy(data.begin(), data.end(), buffer.begin());
  const std::size_t length = filter(std::span<std::uint8_t>(buffer), data.size());
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

// Deterministic pseudo-random bytes for round trips.
inline Bytes Noise(std::size_t n, std::uint32_t seed) {
  Bytes out(n);
  for (auto& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

}  // namespace vd::test
