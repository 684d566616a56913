// The carry-less range decoder shared by every coder of an archive block. Instead of propagating
// carries, the writer cuts the interval whenever it straddles a top-byte boundary while growing
// too narrow; the reader makes the same cut, so both stay in step byte for byte.
//
// Calling order for each coded event: one threshold call, the caller sets cumLow/cumHigh for the
// event it identified, narrow(), and normalize() before the next threshold call.
#pragma once

#include <cstdint>

#include "common/ByteSource.h"
#include "common/FatalError.h"

namespace vd {

namespace rangecoder {
inline constexpr std::uint32_t kTop = 1u << 24;
inline constexpr std::uint32_t kBottom = 1u << 15;
inline constexpr std::uint32_t kBottomMask = kBottom - 1;

// A divisor of zero can only come from a total the interval cannot hold (or a zero total); the
// stream cannot be decoded past it, so it is refused instead of dividing by zero.
[[noreturn]] inline void refuseTotal() {
  FatalExit(FatalCode::IoError);
}

// The interval arithmetic both directions share, so that reader and writer cannot drift apart.

// Scales the range for a distribution whose total is 2^bits (bits <= 15).
inline void scaleByShift(std::uint32_t& range, unsigned bits) {
  range >>= bits;
  if (range == 0) refuseTotal();
}

// Scales the range for a distribution whose total is `total`.
inline void scaleByTotal(std::uint32_t& range, std::uint32_t total) {
  if (total == 0 || total > range) refuseTotal();
  range /= total;
}

// Narrows the scaled interval to the event [cumLow, cumHigh).
inline void narrow(std::uint32_t& low, std::uint32_t& range, std::uint32_t cumLow,
                   std::uint32_t cumHigh) noexcept {
  low += range * cumLow;
  range *= cumHigh - cumLow;
}

// One decision of renormalisation: false once the interval is settled, true while its top byte
// is to be shifted out. Too narrow while straddling a byte boundary, the interval is first ended
// at the next multiple of 2^15 above low, which never widens it.
inline bool needsShift(std::uint32_t low, std::uint32_t& range) noexcept {
  if ((low ^ (low + range)) >= kTop) {
    if (range >= kBottom) return false;
    range = (0u - low) & kBottomMask;
  }
  return true;
}
}  // namespace rangecoder

class RangeDecoder {
 public:
  // The byte source stays the same for a whole entry or group; blocks follow each other in it.
  void setSource(ByteSource& source) noexcept { source_ = &source; }
  bool hasSource() const noexcept { return source_ != nullptr; }

  // Begins a block's stream: four bytes into code, the first one most significant.
  void start() {
    low = 0;
    code = 0;
    range = 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) code = (code << 8) | readByte();
  }
  void start(ByteSource& source) {
    setSource(source);
    start();
  }

  // For a distribution whose total is 2^bits (bits <= 15): scales the range and returns the
  // position within the distribution.
  std::uint32_t thresholdShift(unsigned bits) {
    scaleShift(bits);
    return (code - low) / range;
  }

  // For a distribution whose total is in `total`.
  std::uint32_t threshold() {
    scale();
    return (code - low) / range;
  }

  // The same steps without the division for the position: after scale() or scaleShift(), the
  // event [cumLow, cumHigh) holds the position exactly when below(cumLow) is false and
  // below(cumHigh) is true. Coders that search a cumulative table compare with below() instead,
  // which keeps a division off the path of every symbol.
  void scaleShift(unsigned bits) { rangecoder::scaleByShift(range, bits); }
  void scale() { rangecoder::scaleByTotal(range, total); }
  // threshold() < cum, for any state (a damaged stream's included): the product is taken in 64
  // bits, and floor(x / r) < c exactly when x < c * r.
  bool below(std::uint32_t cum) const noexcept { return code - low < std::uint64_t{cum} * range; }
  // The position itself, for coders that compare it with many cumulative counts:
  // below(cum) == (position() < cum) for every cum.
  std::uint32_t position() const noexcept { return (code - low) / range; }

  void narrow() noexcept { rangecoder::narrow(low, range, cumLow, cumHigh); }

  void normalize() {
    while (rangecoder::needsShift(low, range)) {
      code = (code << 8) | readByte();
      range <<= 8;
      low <<= 8;
    }
  }

  std::uint8_t readByte() { return source_->next(); }

  // A uniform value of n bits (n <= 15).
  std::uint32_t ReadField(unsigned n) {
    const std::uint32_t v = thresholdShift(n);
    // No encoder writes a value of n bits or more; only a damaged stream decodes to one, and the
    // length fields read this way must never be trusted beyond their width.
    if ((v >> n) != 0) FatalExit(FatalCode::HeaderDamage);
    cumLow = v;
    cumHigh = v + 1;
    narrow();
    normalize();
    return v;
  }

  // Convenience for coders that know their event's interval right after the threshold call.
  void decodeInterval(std::uint32_t lowCount, std::uint32_t highCount) {
    cumLow = lowCount;
    cumHigh = highCount;
    narrow();
    normalize();
  }

  std::uint32_t low = 0;
  std::uint32_t code = 0;
  std::uint32_t range = 0xFFFFFFFFu;
  std::uint32_t cumLow = 0;
  std::uint32_t cumHigh = 0;
  std::uint32_t total = 0;

 private:
  ByteSource* source_ = nullptr;
};

}  // namespace vd
