// Sorting lists of 16-bit entry indexes by a key, moving indexes only and allocating nothing.
// Both sorts are stable, so entries with equal keys keep the order the search found them in and
// the same query always lists the same rows in the same order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "directory/ResultList.h"

namespace vd {

// Work space of the sorts, sized for the longest result list.
struct SortScratch {
  std::array<std::uint32_t, ResultListCapacity> keys{};
  std::array<std::uint32_t, ResultListCapacity> keysOut{};
  std::array<std::uint16_t, ResultListCapacity> indexesOut{};
  std::array<std::uint8_t, ResultListCapacity> member{};  // all zero between uses
};

// Ascending order of an unsigned 32-bit key. A list already in order (the usual case: searches
// collect entries in phone order) costs one pass; otherwise a least-significant-byte radix sort
// runs, skipping the byte positions at which every key agrees.
template <typename KeyOf>
void SortByNumber(std::span<std::uint16_t> list, KeyOf keyOf, SortScratch& scratch) {
  const std::size_t n = std::min(list.size(), ResultListCapacity);
  if (n < 2) return;
  std::uint32_t* keys = scratch.keys.data();
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = keyOf(list[i]);
    if (i > 0 && keys[i] < keys[i - 1]) sorted = false;
  }
  if (sorted) return;

  std::array<std::array<std::uint32_t, 256>, 4> counts{};
  for (std::size_t i = 0; i < n; ++i) {
    for (unsigned b = 0; b < 4; ++b) ++counts[b][(keys[i] >> (8 * b)) & 0xFF];
  }
  std::uint16_t* indexes = list.data();
  std::uint32_t* keysOut = scratch.keysOut.data();
  std::uint16_t* indexesOut = scratch.indexesOut.data();
  for (unsigned b = 0; b < 4; ++b) {
    std::array<std::uint32_t, 256>& count = counts[b];
    if (std::any_of(count.begin(), count.end(), [n](std::uint32_t c) { return c == n; })) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = start;
      start += here;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t slot = count[(keys[i] >> (8 * b)) & 0xFF]++;
      keysOut[slot] = keys[i];
      indexesOut[slot] = indexes[i];
    }
    std::swap(keys, keysOut);
    std::swap(indexes, indexesOut);
  }
  if (indexes != list.data()) std::copy_n(indexes, n, list.data());
}

}  // namespace vd

#include <optional>
#include <string_view>

#include "directory/TextCollation.h"

namespace vd {

// Ascending directory text order (see TextCollation.h) of a key that may be missing; a missing
// key sorts after every text. A bottom-up merge sort, stable and allocation-free. The searches use
// ranks computed once instead (SearchOrdering); this is the general form for any text key.
template <typename TextKeyOf>
void SortByText(std::span<std::uint16_t> list, TextKeyOf textKeyOf, SortScratch& scratch) {
  const std::size_t n = std::min(list.size(), ResultListCapacity);
  std::uint16_t* from = list.data();
  std::uint16_t* to = scratch.indexesOut.data();
  const auto before = [&](std::uint16_t a, std::uint16_t b) {
    return CompareDirectoryKey(textKeyOf(a), textKeyOf(b)) < 0;
  };
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, before);
    }
    std::swap(from, to);
  }
  if (from != list.data()) std::copy_n(from, n, list.data());
}

}  // namespace vd
