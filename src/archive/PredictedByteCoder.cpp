/*
 * Codes bytes against 256 contexts, each chosen by the previous byte (context 0 for the first
 * byte). Below confidence 3 a byte goes out as a plain 8-bit field. From confidence 3 on, a hit
 * flag is coded with a probability set by the confidence, and a miss adds the plain byte. encode
 * and decode change the contexts in the same way, step for step.
 */
#include "archive/PredictedByteCoder.h"

namespace vd {

namespace {

constexpr std::uint8_t kMaxConfidence = 10;
constexpr std::uint8_t kFirstCodedConfidence = 3;
// Probability out of 256 of a hit, by confidence 3..10.
constexpr std::array<std::uint32_t, 11> HitThresholds = {0,   0,   0,   128, 130, 135,
                                                         142, 168, 198, 220, 253};

void LearnPlain(PredictedByteCoder::Context& e, std::uint8_t c) {
  // Only reached below confidence 3, so the count here rises no higher than 3.
  if (c == e.predicted) {
    ++e.confidence;
  } else {
    e.predicted = c;
    e.confidence = 0;
  }
}

}  // namespace

void PredictedByteCoder::decode(RangeDecoder& decoder, std::span<std::uint8_t> out) {
  std::uint8_t prev = 0;
  for (auto& byte : out) {
    Context& e = contexts_[prev];
    std::uint8_t c;
    if (e.confidence < kFirstCodedConfidence) {
      c = static_cast<std::uint8_t>(decoder.ReadField(8));
      LearnPlain(e, c);
    } else {
      const std::uint32_t r = decoder.thresholdShift(8);
      const std::uint32_t t = HitThresholds[e.confidence];
      if (r < t) {
        decoder.decodeInterval(0, t);
        c = e.predicted;
        if (e.confidence < kMaxConfidence) ++e.confidence;
      } else {
        decoder.decodeInterval(t, 256);
        e.confidence = 0;
        c = static_cast<std::uint8_t>(decoder.ReadField(8));
        e.predicted = c;
      }
    }
    byte = c;
    prev = c;
  }
}

void PredictedByteCoder::encode(RangeEncoder& encoder, std::span<const std::uint8_t> in) {
  std::uint8_t prev = 0;
  for (std::uint8_t c : in) {
    Context& e = contexts_[prev];
    if (e.confidence < kFirstCodedConfidence) {
      encoder.WriteField(c, 8);
      LearnPlain(e, c);
    } else {
      const std::uint32_t t = HitThresholds[e.confidence];
      if (c == e.predicted) {
        encoder.encodeShift(0, t, 8);
        if (e.confidence < kMaxConfidence) ++e.confidence;
      } else {
        encoder.encodeShift(t, 256, 8);
        e.confidence = 0;
        encoder.WriteField(c, 8);
        e.predicted = c;
      }
    }
    prev = c;
  }
}

}  // namespace vd
