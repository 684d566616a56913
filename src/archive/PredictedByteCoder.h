// Codes each byte as "the same byte as last time after this previous byte" with a probability that
// grows with a confidence count, or as a plain 8-bit value. Suits data where a byte mostly decides
// the next one. The 256 context records live for a whole entry or solid group.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

class PredictedByteCoder {
 public:
  struct Context {
    std::uint8_t confidence = 0;
    std::uint8_t predicted = 0;
  };

  void reset() { contexts_.fill(Context{}); }

  void decode(RangeDecoder& decoder, std::span<std::uint8_t> out);
  void encode(RangeEncoder& encoder, std::span<const std::uint8_t> in);

  const Context& context(std::uint8_t prev) const { return contexts_[prev]; }

 private:
  std::array<Context, 256> contexts_{};
};

}  // namespace vd
