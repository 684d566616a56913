// Decides how an entry's or group's bytes are coded: which sub-block type (filter and coder) each
// part gets, how long the sub-blocks are, and whether a block goes through the long-repeat
// transform. Candidates are tried on a sample with fresh coders and the smallest wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/SubBlockEncoder.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

// How the sub-blocks of an entry are typed.
struct PackingStrategy {
  std::uint8_t blockType = 0x00;
  // x86 code: parts without call or jump patterns fall back to the plain model.
  bool x86OnlyWhereCode = false;
  // Record-based types keep their sub-blocks a whole number of records long.
  unsigned recordSize = 1;
};

// Codes `data` as sub-blocks of the strategy's types into the current block.
void EncodeSubBlocks(SubBlockEncoder& subBlocks, RangeEncoder& encoder,
                     const PackingStrategy& strategy, std::span<const std::uint8_t> data);

class Packer {
 public:
  explicit Packer(const MethodParameters& method) : method_(method) {}

  // Picks the strategy for a whole entry or group.
  PackingStrategy study(std::span<const std::uint8_t> data) const;

  // The candidate strategies that the content suggests (always including the plain model).
  std::vector<PackingStrategy> candidates(std::span<const std::uint8_t> sample) const;

  // Bytes that `strategy` gives `sample` with fresh coders.
  std::size_t trialSize(const PackingStrategy& strategy,
                        std::span<const std::uint8_t> sample) const;

  // Whether a block gains enough from the long-repeat transform to carry it.
  static bool worthRepeats(std::size_t blockLength, std::size_t codedLength);

 private:
  MethodParameters method_;
};

}  // namespace vd
