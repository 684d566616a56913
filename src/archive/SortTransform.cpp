#include "archive/SortTransform.h"

#include <algorithm>

#include "archive/BlockFormat.h"

namespace vd {

namespace {
constexpr std::size_t kKeys = 65536;

// The key a byte is filed under: the byte before it times 256 plus the byte two before it.
std::uint32_t KeyOf(std::uint8_t before, std::uint8_t twoBefore) {
  return before * 256u + twoBefore;
}
}  // namespace

void InverseSortTransform(std::span<std::uint8_t> buffer, std::size_t length) {
  if (buffer.size() < length + 2) RefuseMalformedBlock();
  const std::span<const std::uint8_t> sorted = buffer.first(length);
  std::vector<std::uint32_t> counters(kKeys, 0);
  for (std::uint8_t b : sorted) ++counters[b];
  std::size_t pos = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const std::size_t start = pos;
    pos += counters[b];
    counters[b] = 0;
    for (std::size_t j = start; j < pos; ++j)
      ++counters[KeyOf(sorted[j], static_cast<std::uint8_t>(b))];
  }
  std::uint32_t sum = 0;
  for (auto& c : counters) {
    const std::uint32_t n = c;
    c = sum;
    sum += n;
  }
  // At least two bytes, so that the two start bytes always have a place.
  std::vector<std::uint8_t> result(std::max<std::size_t>(length, 2));
  result[0] = buffer[length];
  result[1] = buffer[length + 1];
  for (std::size_t k = 2; k < length; ++k) {
    std::uint32_t& c = counters[KeyOf(result[k - 1], result[k - 2])];
    if (c >= length) RefuseMalformedBlock();
    result[k] = sorted[c++];
  }
  std::copy_n(result.begin(), length, buffer.begin());
}

std::vector<std::uint8_t> ForwardSortTransform(std::span<const std::uint8_t> data) {
  const std::size_t n = data.size();
  std::vector<std::uint8_t> out(n + 2, 0);
  if (n >= 1) out[n] = data[0];
  if (n >= 2) out[n + 1] = data[1];
  if (n < 2) {
    std::copy(data.begin(), data.end(), out.begin());
    return out;
  }
  auto keyAt = [&](std::size_t i) { return KeyOf(data[(i + n - 1) % n], data[(i + n - 2) % n]); };
  std::vector<std::uint32_t> start(kKeys + 1, 0);
  for (std::size_t i = 0; i < n; ++i) ++start[keyAt(i) + 1];
  for (std::size_t k = 1; k <= kKeys; ++k) start[k] += start[k - 1];
  // Within a key, positions 2, 3, ..., n-1 come first and then 0 and 1: the order in which the
  // reverse walk visits them.
  auto place = [&](std::size_t i) { out[start[keyAt(i)]++] = data[i]; };
  for (std::size_t i = 2; i < n; ++i) place(i);
  place(0);
  place(1);
  return out;
}

}  // namespace vd
