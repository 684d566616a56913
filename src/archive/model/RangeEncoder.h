// The writing side of the carry-less range coder: the same interval arithmetic as RangeDecoder,
// emitting one byte for every byte the reader shifts in. finish() writes the four bytes the reader
// takes at start, so a block ends exactly where its reader stops and the next block's four start
// bytes follow directly.
//
// The interface mirrors the reader's (scale, narrow, normalize with cumLow/cumHigh/total), so
// that a coder can be written once for both directions.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/model/RangeDecoder.h"

namespace vd {

class RangeEncoder {
 public:
  // Bytes are appended to `out`, which must outlive the encoder.
  explicit RangeEncoder(std::vector<std::uint8_t>& out) : out_(&out) {}

  // Begins a block's stream.
  void start() noexcept {
    low = 0;
    range = 0xFFFFFFFFu;
  }

  void scaleShift(unsigned bits) { rangecoder::scaleByShift(range, bits); }
  void scale() { rangecoder::scaleByTotal(range, total); }
  void narrow() noexcept { rangecoder::narrow(low, range, cumLow, cumHigh); }

  void normalize() {
    while (rangecoder::needsShift(low, range)) {
      out_->push_back(static_cast<std::uint8_t>(low >> 24));
      range <<= 8;
      low <<= 8;
    }
  }

  // Codes [lowCount, highCount) of a distribution of `totalCount`.
  void encode(std::uint32_t lowCount, std::uint32_t highCount, std::uint32_t totalCount) {
    total = totalCount;
    scale();
    cumLow = lowCount;
    cumHigh = highCount;
    narrow();
    normalize();
  }

  // Codes [lowCount, highCount) of a distribution of 2^bits.
  void encodeShift(std::uint32_t lowCount, std::uint32_t highCount, unsigned bits) {
    scaleShift(bits);
    cumLow = lowCount;
    cumHigh = highCount;
    narrow();
    normalize();
  }

  // A uniform value of n bits (n <= 15), the counterpart of RangeDecoder::ReadField.
  void WriteField(std::uint32_t value, unsigned n) { encodeShift(value, value + 1, n); }

  // Ends the block's stream: the four bytes the reader holds in `code` when it stops.
  void finish() {
    for (int i = 0; i < 4; ++i) {
      out_->push_back(static_cast<std::uint8_t>(low >> 24));
      low <<= 8;
    }
  }

  std::vector<std::uint8_t>& output() noexcept { return *out_; }

  std::uint32_t low = 0;
  std::uint32_t range = 0xFFFFFFFFu;
  std::uint32_t cumLow = 0;
  std::uint32_t cumHigh = 0;
  std::uint32_t total = 0;

 private:
  std::vector<std::uint8_t>* out_;
};

}  // namespace vd
