// The method an archive is written with when the user names none. The header carries one method
// for the whole archive, so the choice is made once, by packing what the archive will hold (or,
// for a large input, pieces taken from across it) with each candidate and keeping the smallest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/ArchiveWriter.h"

namespace vd {

enum class ChoiceEffort : std::uint8_t {
  Fast,    // no trials: the quickest method
  Normal,  // trials on at most kChoiceSampleBytes of the input per candidate
  Best,    // trials on the whole input: never larger than any single method
};

// Inputs up to this size are tried whole; larger ones by evenly spaced pieces of this much in all.
inline constexpr std::size_t kChoiceSampleBytes = 1024 * 1024;

std::uint8_t ChooseMethod(std::span<const ArchiveItem> items, bool solid, ChoiceEffort effort);

}  // namespace vd
