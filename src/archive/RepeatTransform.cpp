/*
 * Writer and reader walk the data alike, keeping in a table the latest position for each 16-bit
 * hash of the eight preceding bytes. They set a slot at the same places, each literal and each
 * repeat start, so both tables stay equal. The first eight bytes go raw, and a repeat is coded as
 * its first kRepeatMinMatch bytes followed by a length for the rest.
 */
#include "archive/RepeatTransform.h"

#include <algorithm>

#include "archive/BlockFormat.h"

namespace vd {

namespace {

constexpr std::size_t kSeed = 8;
constexpr std::size_t kSlack = 65536;
// Length escapes: e below 255 is one byte; 255 to 65789 is 0xFF and e-255 as two big-endian bytes;
// beyond that, 0xFF 0xFF 0xFF and e-65790 as three bytes. Example: e=300 gives FF 00 2D.
constexpr std::uint32_t kOneByteLimit = 255;
constexpr std::uint32_t kTwoByteLimit = 65535;

std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// The table slot for the eight bytes before `end`.
std::uint32_t HashBefore(const std::uint8_t* end) {
  const std::uint32_t w = LoadLe32(end - 4) ^ LoadLe32(end - 8);
  // The mask keeps slots within 0..65535, so the table needs at least 65536 entries.
  return ((w >> 15) ^ w ^ (w << 3)) & 0xFFFFu;
}

// Reads the coded bytes with the bounds the format leaves unchecked.
class CodedReader {
 public:
  explicit CodedReader(std::span<const std::uint8_t> coded) : coded_(coded) {}
  std::uint8_t at(std::size_t j) const {
    if (j >= coded_.size()) RefuseMalformedBlock();
    return coded_[j];
  }

 private:
  std::span<const std::uint8_t> coded_;
};

}  // namespace

std::vector<std::uint8_t> ExpandRepeats(std::span<const std::uint8_t> coded,
                                        std::uint32_t finalLength) {
  const std::size_t c = coded.size();
  const std::size_t f = finalLength;
  if (c < kSeed || f < kSeed) RefuseMalformedBlock();
  const CodedReader in(coded);
  // The slack lets a comparison look a little beyond the final length without a check per byte.
  std::vector<std::uint8_t> out(f + kSlack, 0);
  std::vector<std::uint32_t> table(kRepeatTableSize, 0);
  std::copy_n(coded.begin(), kSeed, out.begin());
  std::size_t p = kSeed;
  std::size_t k = kSeed;
  // Appending never moves past the last byte: a block never yields more than its final length.
  auto append = [&](std::uint8_t b) {
    out[p] = b;
    if (p < f - 1) ++p;
  };
  bool full = false;
  auto appendCounted = [&](std::uint8_t b) {
    if (p == f - 1) full = true;
    append(b);
  };
  while (k < c) {
    const std::uint32_t h = HashBefore(out.data() + p);
    const std::size_t q = table[h];
    table[h] = static_cast<std::uint32_t>(p);
    const std::size_t p0 = p;
    const bool wasFull = full;
    unsigned m = 0;
    // The coded bytes are compared instead of final ones because, for the next kRepeatMinMatch
    // positions, they hold the data the writer compared. Appending them as they match also fills
    // out[q + m] when a repeat overlaps the current position.
    while (k + m < c && m < kRepeatMinMatch && coded[k + m] == out[q + m]) {
      appendCounted(coded[k + m]);
      ++m;
    }
    if (m == kRepeatMinMatch) {
      std::size_t j = k + kRepeatMinMatch;
      std::uint64_t e = in.at(j++);
      if (e == kOneByteLimit) {
        const std::uint32_t g = in.at(j) * 256u + in.at(j + 1);
        j += 2;
        e = kOneByteLimit + g;
        if (g == kTwoByteLimit) {
          e += in.at(j) * 65536u + in.at(j + 1) * 256u + in.at(j + 2);
          j += 3;
        }
      }
      // Copies forward byte by byte, so an overlapping repeat reads bytes it has just written.
      for (std::uint64_t n = 0; n < e && !full; ++n) appendCounted(out[q + kRepeatMinMatch + n]);
      k = j;
    } else {
      // No repeat: the bytes appended while comparing are taken back, and only one literal goes
      // out, as the writer emits one.
      p = p0;
      full = wasFull;
      appendCounted(coded[k]);
      ++k;
    }
  }
  out.resize(f);
  return out;
}

std::vector<std::uint8_t> ForwardRepeatTransform(std::span<const std::uint8_t> data) {
  const std::size_t n = data.size();
  std::vector<std::uint8_t> coded;
  coded.reserve(n);
  coded.insert(coded.end(), data.begin(),
               data.begin() + static_cast<std::ptrdiff_t>(std::min(n, kSeed)));
  std::vector<std::uint32_t> table(kRepeatTableSize, 0);
  std::size_t p = kSeed;
  while (p < n) {
    const std::uint32_t h = HashBefore(data.data() + p);
    const std::size_t q = table[h];
    table[h] = static_cast<std::uint32_t>(p);
    std::size_t m = 0;
    while (p + m < n && m < kRepeatMinMatch && data[p + m] == data[q + m]) ++m;
    if (m < kRepeatMinMatch) {
      coded.push_back(data[p++]);
      continue;
    }
    while (p + m < n && data[p + m] == data[q + m]) ++m;
    const auto from = data.begin() + static_cast<std::ptrdiff_t>(p);
    coded.insert(coded.end(), from, from + static_cast<std::ptrdiff_t>(kRepeatMinMatch));
    const std::uint64_t e = m - kRepeatMinMatch;
    if (e < kOneByteLimit) {
      coded.push_back(static_cast<std::uint8_t>(e));
    } else if (e < kOneByteLimit + kTwoByteLimit) {
      const std::uint64_t g = e - kOneByteLimit;
      coded.insert(coded.end(),
                   {0xFF, static_cast<std::uint8_t>(g >> 8), static_cast<std::uint8_t>(g)});
    } else {
      const std::uint64_t r = e - kOneByteLimit - kTwoByteLimit;
      coded.insert(coded.end(), {0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(r >> 16),
                                 static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r)});
    }
    p += m;
  }
  return coded;
}

}  // namespace vd
