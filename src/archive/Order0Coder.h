// An adaptive order-0 frequency coder with a bonus for runs of one byte value. Its frequencies
// live for a whole entry or solid group; the previous byte and the run count start afresh with
// every sub-block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

class Order0Coder {
 public:
  Order0Coder() { reset(); }

  void reset();

  // Decodes out.size() symbols. A count outside the distribution (a damaged stream) is refused.
  void decode(RangeDecoder& decoder, std::span<std::uint8_t> out);
  void encode(RangeEncoder& encoder, std::span<const std::uint8_t> in);

  std::uint16_t frequency(std::uint8_t symbol) const { return freq_[symbol]; }
  std::uint16_t total() const { return total_; }

 private:
  struct Run {
    std::uint8_t prev = 0;
    std::uint32_t count = 0;
  };
  void learn(std::uint8_t symbol, Run& run);
  std::uint32_t cumulativeBelow(std::uint8_t symbol) const;

  std::array<std::uint16_t, 256> freq_{};
  std::uint16_t total_ = 0;
};

}  // namespace vd
