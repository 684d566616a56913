// The lists a search fills: entry indexes only, never copies of entries, in fixed arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vd {

inline constexpr std::size_t ResultListCapacity = 32768;
inline constexpr std::size_t CodeResultListCapacity = 4096;

// The reverse look-up keeps at most this many results: all matching residential entries come
// before any organisation line, so the cap drops lines first.
inline constexpr std::size_t PhoneSearchCap = 30000;

template <std::size_t Capacity>
struct IndexList {
  std::array<std::uint16_t, Capacity> indexes{};
  std::uint16_t count = 0;

  void clear() noexcept { count = 0; }
  // Drops the index when the list is full.
  void append(std::size_t index, std::size_t cap = Capacity) noexcept {
    if (count < cap && count < Capacity) indexes[count++] = static_cast<std::uint16_t>(index);
  }
  std::span<std::uint16_t> items() noexcept { return {indexes.data(), count}; }
  std::span<const std::uint16_t> items() const noexcept { return {indexes.data(), count}; }
};

using ResultList = IndexList<ResultListCapacity>;
using CodeResultList = IndexList<CodeResultListCapacity>;

}  // namespace vd
