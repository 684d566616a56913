// Decides how an entry's or group's bytes are coded: which sub-block type (filter and coder) each
// part gets, how long the sub-blocks are, and whether a block goes through the long-repeat
// transform. The data are cut into windows that are classed by a cheap look (text in one of three
// code pages, x86 code, other binary data); for each class present, the candidate types are tried
// on a sample with fresh coders and the smallest wins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/SubBlockEncoder.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

enum class ContentClass : std::uint8_t { AsciiText, Windows1251Text, Oem866Text, X86Code, Binary };
inline constexpr std::size_t kContentClasses = 5;

// The sub-block type for one class of content.
struct ClassChoice {
  std::uint8_t blockType = 0x00;
  // Channel types keep their sub-blocks a whole number of records long.
  unsigned recordSize = 1;
};

struct PackingStrategy {
  std::array<ClassChoice, kContentClasses> choices{};
  ClassChoice& operator[](ContentClass c) { return choices[static_cast<std::size_t>(c)]; }
  const ClassChoice& operator[](ContentClass c) const {
    return choices[static_cast<std::size_t>(c)];
  }

  // The same choice for every class.
  static PackingStrategy Uniform(ClassChoice choice) {
    PackingStrategy s;
    s.choices.fill(choice);
    return s;
  }
};

// A stretch of data of one class.
struct ContentSegment {
  ContentClass contentClass;
  std::size_t offset;
  std::size_t length;
};

// Cuts data into stretches of one class each, window by window.
std::vector<ContentSegment> ClassifyContent(std::span<const std::uint8_t> data);

// Codes `data` as sub-blocks of the strategy's types into the current block.
void EncodeSubBlocks(SubBlockEncoder& subBlocks, RangeEncoder& encoder,
                     const PackingStrategy& strategy, std::span<const std::uint8_t> data);

class Packer {
 public:
  explicit Packer(const MethodParameters& method) : method_(method) {}

  // Picks the type of each class of content present in the data.
  PackingStrategy study(std::span<const std::uint8_t> data) const;

  // The candidate types for one class, the plain model first; `sample` is data of that class.
  std::vector<ClassChoice> candidates(ContentClass contentClass,
                                      std::span<const std::uint8_t> sample) const;

  // Bytes that `choice` gives `sample` with fresh coders.
  std::size_t trialSize(const ClassChoice& choice, std::span<const std::uint8_t> sample) const;

  // Whether a block gains enough from the long-repeat transform to carry it.
  static bool worthRepeats(std::size_t blockLength, std::size_t codedLength);

 private:
  MethodParameters method_;
};

}  // namespace vd
