/*
 * Adaptive byte-frequency model used by both the range encoder and decoder. Both sides call learn
 * after every symbol in the same order, so their tables stay identical. reset restores 256 counts
 * of 16, for a total of 4096.
 */
#include "archive/Order0Coder.h"

#include "archive/BlockFormat.h"

namespace vd {

namespace {
constexpr std::uint16_t kInitialFrequency = 16;
constexpr std::uint16_t kHalvingLimit = 16000;
constexpr std::uint32_t kLongRun = 32;
}  // namespace

void Order0Coder::reset() {
  freq_.fill(kInitialFrequency);
  total_ = kInitialFrequency * 256;
}

void Order0Coder::learn(std::uint8_t symbol, Run& run) {
  if (symbol == run.prev) {
    ++run.count;
  } else {
    run.count = 0;
    run.prev = symbol;
  }
  // The first repeats add 4 each; from the fourth repeat on, the step equals the run count, up to
  // 32. Longer runs drop back to 8, so a run of 10 adds 10, while the 33rd repeat adds 8.
  const std::uint32_t increment = run.count < 4 ? 4 : (run.count <= kLongRun ? run.count : 8);
  freq_[symbol] = static_cast<std::uint16_t>(freq_[symbol] + increment);
  total_ = static_cast<std::uint16_t>(total_ + increment);
  if (total_ > kHalvingLimit) {
    total_ = 0;
    for (auto& f : freq_) {
      // Halving rounds up, so no count reaches zero and no symbol loses its interval.
      f = static_cast<std::uint16_t>((f + 1) >> 1);
      total_ = static_cast<std::uint16_t>(total_ + f);
    }
  }
}

std::uint32_t Order0Coder::cumulativeBelow(std::uint8_t symbol) const {
  std::uint32_t sum = 0;
  for (unsigned k = 0; k < symbol; ++k) sum += freq_[k];
  return sum;
}

void Order0Coder::decode(RangeDecoder& decoder, std::span<std::uint8_t> out) {
  Run run;
  for (auto& byte : out) {
    decoder.total = total_;
    const std::uint32_t r = decoder.threshold() & 0xFFFFu;
    if (r >= total_) RefuseMalformedBlock();
    unsigned s = 0;
    std::uint32_t below = 0;
    while (below + freq_[s] <= r) below += freq_[s++];
    decoder.decodeInterval(below, below + freq_[s]);
    byte = static_cast<std::uint8_t>(s);
    learn(byte, run);
  }
}

void Order0Coder::encode(RangeEncoder& encoder, std::span<const std::uint8_t> in) {
  Run run;
  for (std::uint8_t s : in) {
    const std::uint32_t below = cumulativeBelow(s);
    encoder.encode(below, below + freq_[s], total_);
    learn(s, run);
  }
}

}  // namespace vd
