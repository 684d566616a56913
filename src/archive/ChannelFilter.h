// Tables of fixed-size records, seen as interleaved byte channels. The writer groups each channel's
// bytes together and may replace them by differences or by the errors of an adaptive linear
// predictor; the filter puts the samples back and re-interleaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vd {

// By the type's high nibble: 3 re-interleave only, 4 running sums first, 5 predictor first. The
// low nibble is the number of channels minus one. Returns the (unchanged) length.
std::size_t ChannelFilter(std::span<std::uint8_t> buffer, std::size_t length,
                          std::uint8_t blockType);

void DeltaFilter(std::span<std::uint8_t> data);
void PredictorFilter(std::span<std::uint8_t> data);
std::size_t Deinterleave(std::span<std::uint8_t> buffer, std::size_t length, unsigned channels);

// The writer's side, each the exact inverse of the step above.
std::vector<std::uint8_t> SplitChannels(std::span<const std::uint8_t> data, unsigned channels);
void DeltaTransform(std::span<std::uint8_t> data);
void PredictorTransform(std::span<std::uint8_t> data);

// The whole forward chain for a sub-block type 0x3_, 0x4_ or 0x5_ (before the sort transform).
std::vector<std::uint8_t> ForwardChannelTransform(std::span<const std::uint8_t> data,
                                                  std::uint8_t blockType);

}  // namespace vd
