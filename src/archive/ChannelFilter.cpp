/*
 * Reverses and applies the channel transforms of tabular sub-blocks. The writer splits the
 * channels, then stores differences or predictor errors. The reader undoes that step on the
 * grouped bytes and only then re-interleaves them in place, mirroring the writer's order. Both
 * predictor directions drive identical LinearPredictor states, fed the same sample and error at
 * each position.
 */
#include "archive/ChannelFilter.h"

#include <algorithm>

#include "archive/BlockFormat.h"

namespace vd {

namespace {

// The adaptive linear predictor shared by both directions: it sees the restored sample x and the
// stored error d of every position, in order.
class LinearPredictor {
 public:
  // Shifts the history first: d1_ becomes the last sample-to-sample change, d2_ that change's
  // change, d3_ the previous d2_. The weights count in eighths, so the sum is shifted right by 3
  // and its low byte kept. With all weights 0 the prediction is the previous sample.
  std::uint8_t predict() {
    const std::int32_t d1 = lastDelta_;
    d3_ = d2_;
    d2_ = d1 - d1_;
    d1_ = d1;
    const std::int32_t sum = 8 * p0_ + k1_ * d1_ + k2_ * d2_ + k3_ * d3_;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(sum) >> 3);
  }

  void learn(std::size_t i, std::uint8_t x, std::uint8_t d) {
    lastDelta_ = static_cast<std::int8_t>(static_cast<std::uint8_t>(x - p0_));
    p0_ = x;
    const std::int32_t e = static_cast<std::int8_t>(d) * 8;
    // Each sum estimates, in eighths, the error had one weight been a step lower or higher. A step
    // of k1_ moves the sum by d1_, so lowering k1_ would have made the error 8·d - d1_.
    errors_[0] += Abs(e);
    errors_[1] += Abs(e - d1_);
    errors_[2] += Abs(e + d1_);
    errors_[3] += Abs(e - d2_);
    errors_[4] += Abs(e + d2_);
    errors_[5] += Abs(e - d3_);
    errors_[6] += Abs(e + d3_);
    if (i % 32 == 0) adapt();
  }

 private:
  static std::uint32_t Abs(std::int32_t v) { return static_cast<std::uint32_t>(v < 0 ? -v : v); }

  // Moves by one step the weight whose change would have erred least; when index 0 (no change) did
  // best, nothing moves. The sums then restart.
  void adapt() {
    unsigned best = 0;
    for (unsigned k = 1; k < 7; ++k)
      if (errors_[k] < errors_[best]) best = k;
    for (auto& e : errors_) e = 0;
    switch (best) {
      case 1:
        lower(k1_);
        break;
      case 2:
        raise(k1_);
        break;
      case 3:
        lower(k2_);
        break;
      case 4:
        raise(k2_);
        break;
      case 5:
        lower(k3_);
        break;
      case 6:
        raise(k3_);
        break;
      default:
        break;
    }
  }
  static void lower(std::int32_t& k) {
    if (k >= -16) --k;
  }
  static void raise(std::int32_t& k) {
    if (k < 16) ++k;
  }

  std::int32_t p0_ = 0, d1_ = 0, d2_ = 0, d3_ = 0, lastDelta_ = 0;
  std::int32_t k1_ = 0, k2_ = 0, k3_ = 0;
  std::uint32_t errors_[7] = {};
};

}  // namespace

void DeltaFilter(std::span<std::uint8_t> data) {
  for (std::size_t i = 1; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(data[i] + data[i - 1]);
}

void DeltaTransform(std::span<std::uint8_t> data) {
  // Runs backwards so that each difference uses the original previous byte, not one already
  // replaced.
  for (std::size_t i = data.size(); i-- > 1;)
    data[i] = static_cast<std::uint8_t>(data[i] - data[i - 1]);
}

void PredictorFilter(std::span<std::uint8_t> data) {
  LinearPredictor predictor;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint8_t d = data[i];
    // predict() must come before learn() at every position, here and in the transform, or the two
    // predictors drift apart.
    const std::uint8_t x = static_cast<std::uint8_t>(predictor.predict() - d);
    data[i] = x;
    predictor.learn(i, x, d);
  }
}

void PredictorTransform(std::span<std::uint8_t> data) {
  LinearPredictor predictor;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint8_t x = data[i];
    const std::uint8_t d = static_cast<std::uint8_t>(predictor.predict() - x);
    data[i] = d;
    predictor.learn(i, x, d);
  }
}

// Needs room for twice the length: the samples are rebuilt in the second half, then copied back.
// For 2 channels stored as x0 x2 x4 x1 x3, channel 0 fills positions 0, 2, 4 and channel 1 fills
// 1, 3.
std::size_t Deinterleave(std::span<std::uint8_t> buffer, std::size_t length, unsigned channels) {
  if (length > buffer.size() / 2) RefuseMalformedBlock();
  std::uint8_t* out = buffer.data() + length;
  std::size_t read = 0;
  for (unsigned c = 0; c < channels; ++c)
    for (std::size_t pos = c; pos < length; pos += channels) out[pos] = buffer[read++];
  std::copy(out, out + length, buffer.data());
  return length;
}

std::vector<std::uint8_t> SplitChannels(std::span<const std::uint8_t> data, unsigned channels) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  for (unsigned c = 0; c < channels; ++c)
    for (std::size_t pos = c; pos < data.size(); pos += channels) out.push_back(data[pos]);
  return out;
}

std::size_t ChannelFilter(std::span<std::uint8_t> buffer, std::size_t length,
                          std::uint8_t blockType) {
  if (length > buffer.size()) RefuseMalformedBlock();
  // Type 0x52 gives 3 channels and the predictor.
  const unsigned channels = (blockType & 0x0Fu) + 1;
  const auto data = buffer.first(length);
  switch (blockType >> 4) {
    case 4:
      DeltaFilter(data);
      break;
    case 5:
      PredictorFilter(data);
      break;
    default:
      break;
  }
  if (channels > 1) length = Deinterleave(buffer, length, channels);
  return length;
}

std::vector<std::uint8_t> ForwardChannelTransform(std::span<const std::uint8_t> data,
                                                  std::uint8_t blockType) {
  const unsigned channels = (blockType & 0x0Fu) + 1;
  std::vector<std::uint8_t> out = channels > 1
                                      ? SplitChannels(data, channels)
                                      : std::vector<std::uint8_t>(data.begin(), data.end());
  switch (blockType >> 4) {
    case 4:
      DeltaTransform(out);
      break;
    case 5:
      PredictorTransform(out);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace vd
