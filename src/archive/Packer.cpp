#include "archive/Packer.h"

#include <algorithm>

#include "archive/BlockFormat.h"
#include "archive/ContentProbe.h"

namespace vd {

namespace {

// Sub-block lengths before transforms. Text stays small enough that its word groups can expand
// four times behind it in the reader's buffer; x86 detection works per window.
constexpr std::size_t kModelChunk = 256 * 1024;
constexpr std::size_t kTextChunk = 192 * 1024;
constexpr std::size_t kX86Chunk = 64 * 1024;
constexpr std::size_t kSampleSize = 128 * 1024;
// A window of x86 code holds at least this many call patterns per 64 KiB.
constexpr std::size_t kMinCallsPerWindow = 64;

std::size_t ChunkFor(const PackingStrategy& strategy) {
  switch (static_cast<SubBlockKind>(strategy.blockType >> 4)) {
    case SubBlockKind::Text:
      return kTextChunk;
    case SubBlockKind::X86:
      return kX86Chunk;
    case SubBlockKind::Channels:
    case SubBlockKind::SortedDelta:
    case SubBlockKind::Predicted:
      return kModelChunk / strategy.recordSize * strategy.recordSize;
    default:
      return kModelChunk;
  }
}

// Codes one piece; a piece the type cannot carry is halved before it falls back to the plain model.
void EncodePiece(SubBlockEncoder& subBlocks, RangeEncoder& encoder, std::uint8_t blockType,
                 std::span<const std::uint8_t> piece, unsigned recordSize) {
  if (auto prepared = subBlocks.prepare(blockType, piece)) {
    subBlocks.encode(encoder, *prepared, piece.size());
    return;
  }
  if (piece.size() >= 8192) {
    const std::size_t half = piece.size() / 2 / recordSize * recordSize;
    EncodePiece(subBlocks, encoder, blockType, piece.first(half), recordSize);
    EncodePiece(subBlocks, encoder, blockType, piece.subspan(half), recordSize);
    return;
  }
  subBlocks.encodeData(encoder, 0x00, piece);
}

// A sample from the middle of the data, where headers weigh least.
std::span<const std::uint8_t> SampleOf(std::span<const std::uint8_t> data) {
  if (data.size() <= kSampleSize) return data;
  return data.subspan((data.size() - kSampleSize) / 2, kSampleSize);
}

}  // namespace

void EncodeSubBlocks(SubBlockEncoder& subBlocks, RangeEncoder& encoder,
                     const PackingStrategy& strategy, std::span<const std::uint8_t> data) {
  const std::size_t chunk = ChunkFor(strategy);
  while (!data.empty()) {
    const auto piece = data.first(std::min(chunk, data.size()));
    std::uint8_t type = strategy.blockType;
    if (strategy.x86OnlyWhereCode &&
        CountX86Calls(piece) * kX86Chunk < kMinCallsPerWindow * piece.size())
      type = 0x00;
    EncodePiece(subBlocks, encoder, type, piece, strategy.recordSize);
    data = data.subspan(piece.size());
  }
}

std::vector<PackingStrategy> Packer::candidates(std::span<const std::uint8_t> sample) const {
  std::vector<PackingStrategy> out{PackingStrategy{}};
  switch (ProbeText(sample)) {
    case TextCodePage::Ascii:
      for (std::uint8_t t : {0x10, 0x18, 0x12, 0x1A}) out.push_back({t, false, 1});
      return out;
    case TextCodePage::Windows1251:
      for (std::uint8_t t : {0x12, 0x1A}) out.push_back({t, false, 1});
      return out;
    case TextCodePage::Oem866:
      for (std::uint8_t t : {0x11, 0x19}) out.push_back({t, false, 1});
      return out;
    case TextCodePage::None:
      break;
  }
  if (CountX86Calls(sample) * kX86Chunk >= kMinCallsPerWindow * sample.size())
    out.push_back({0x20, true, 1});
  const unsigned record = ProbeRecordSize(sample);
  const auto low = static_cast<std::uint8_t>(record - 1);
  if (record > 1) out.push_back({static_cast<std::uint8_t>(0x30 | low), false, record});
  out.push_back({static_cast<std::uint8_t>(0x40 | low), false, record});
  out.push_back({static_cast<std::uint8_t>(0x50 | low), false, record});
  out.push_back({0x60, false, 1});
  return out;
}

std::size_t Packer::trialSize(const PackingStrategy& strategy,
                              std::span<const std::uint8_t> sample) const {
  SubBlockEncoder subBlocks(method_);
  std::vector<std::uint8_t> out;
  RangeEncoder encoder(out);
  encoder.start();
  EncodeSubBlocks(subBlocks, encoder, strategy, sample);
  encoder.finish();
  return out.size();
}

PackingStrategy Packer::study(std::span<const std::uint8_t> data) const {
  const auto sample = SampleOf(data);
  const auto options = candidates(sample);
  if (options.size() == 1 || sample.size() < 64) return options.front();
  PackingStrategy best = options.front();
  std::size_t bestSize = trialSize(best, sample);
  for (std::size_t i = 1; i < options.size(); ++i) {
    const std::size_t size = trialSize(options[i], sample);
    if (size < bestSize) {
      bestSize = size;
      best = options[i];
    }
  }
  return best;
}

bool Packer::worthRepeats(std::size_t blockLength, std::size_t codedLength) {
  // The model codes a long repeat cheaply already; the transform pays once it removes a few
  // percent.
  return blockLength >= 8 && codedLength + blockLength / 32 < blockLength;
}

}  // namespace vd
