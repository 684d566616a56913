#include "archive/Packer.h"

#include <algorithm>

#include "archive/BlockFormat.h"
#include "archive/ContentProbe.h"
#include "archive/EntrySource.h"

namespace vd {

namespace {

// Sub-block lengths before transforms. Text stays small enough that its word groups can expand
// four times behind it in the reader's buffer.
constexpr std::size_t kModelChunk = 256 * 1024;
constexpr std::size_t kTextChunk = 192 * 1024;
constexpr std::size_t kX86Chunk = 256 * 1024;
// Content is classed per window; a class is studied on a sample of at most this much.
constexpr std::size_t kWindow = 16 * 1024;
constexpr std::size_t kSampleSize = 128 * 1024;
// A section of an executable is studied on less: an image has many of them, and a section's
// records look alike all through it.
constexpr std::size_t kSectionSampleSize = 64 * 1024;
// No segment gives less than this to a sample, or its piece would be all start-up of the coders.
constexpr std::size_t kMinShare = 8 * 1024;
// x86 code holds at least this many call patterns per 64 KiB.
constexpr std::size_t kCallWindow = 64 * 1024;
constexpr std::size_t kMinCallsPerWindow = 64;

// Of the record lengths the probe finds (1 to 32 bytes), all but six are one, two or three times
// their channel count (27 bytes as 9 channels, 24 as 12), and cuts at multiples of this fall on a
// record's first byte. The others are 25 bytes (5 channels) and the primes 17 to 31 (one channel):
// there a cut may fall inside a record, which costs a little packing and nothing else.
std::size_t RecordUnit(unsigned channels) {
  return channels * 6;
}

std::size_t ChunkFor(const ClassChoice& choice) {
  switch (static_cast<SubBlockKind>(choice.blockType >> 4)) {
    case SubBlockKind::Text:
      return kTextChunk;
    case SubBlockKind::X86:
      return kX86Chunk;
    case SubBlockKind::Channels:
    case SubBlockKind::SortedDelta:
    case SubBlockKind::Predicted:
      return kModelChunk / RecordUnit(choice.channels) * RecordUnit(choice.channels);
    default:
      return kModelChunk;
  }
}

// The channel filter splits at most 16 ways: a longer record is split into equal parts, each part's
// bytes one channel (24-byte records as 12 channels of two bytes each).
unsigned ChannelsFor(unsigned recordLength) {
  for (unsigned parts = kMaxChannels; parts > 1; --parts)
    if (recordLength % parts == 0) return parts;
  return 1;
}

ContentSegment ClassOf(std::span<const std::uint8_t> window, bool mayBeCode) {
  switch (ProbeText(window)) {
    case TextCodePage::Ascii:
      return {ContentClass::AsciiText, 1, 0, 0};
    case TextCodePage::Windows1251:
      return {ContentClass::Windows1251Text, 1, 0, 0};
    case TextCodePage::Oem866:
      return {ContentClass::Oem866Text, 1, 0, 0};
    case TextCodePage::None:
      break;
  }
  if (mayBeCode && CountX86Calls(window) * kCallWindow >= kMinCallsPerWindow * window.size())
    return {ContentClass::X86Code, 1, 0, 0};
  return {ContentClass::Binary, ChannelsFor(ProbeRecordSize(window)), 0, 0};
}

// Classes the windows of `part`, which starts `offset` bytes into the data, and appends them to
// `segments`, joining neighbours of one class from segments[first] on (a stretch read in several
// parts joins across them; a region boundary is never crossed).
void ClassifyWindows(std::span<const std::uint8_t> part, std::size_t offset, bool mayBeCode,
                     std::vector<ContentSegment>& segments, std::size_t first,
                     std::size_t scope = 0) {
  for (std::size_t at = 0; at < part.size(); at += kWindow) {
    const std::size_t n = std::min(kWindow, part.size() - at);
    ContentSegment c = ClassOf(part.subspan(at, n), mayBeCode);
    c.scope = scope;
    if (segments.size() > first && segments.back().contentClass == c.contentClass &&
        segments.back().channels == c.channels) {
      segments.back().length += n;
    } else {
      c.offset = offset + at;
      c.length = n;
      segments.push_back(c);
    }
  }
}

// Codes one piece; a piece the type cannot carry is halved before it falls back to the plain model.
void EncodePiece(SubBlockEncoder& subBlocks, RangeEncoder& encoder, const ClassChoice& choice,
                 std::span<const std::uint8_t> piece) {
  if (auto prepared = subBlocks.prepare(choice.blockType, piece)) {
    subBlocks.encode(encoder, *prepared, piece.size());
    return;
  }
  if (piece.size() >= 8192) {
    const std::size_t half = piece.size() / 2 / choice.channels * choice.channels;
    EncodePiece(subBlocks, encoder, choice, piece.first(half));
    EncodePiece(subBlocks, encoder, choice, piece.subspan(half));
    return;
  }
  subBlocks.encodeData(encoder, 0x00, piece);
}

void EncodeSegment(SubBlockEncoder& subBlocks, RangeEncoder& encoder, const ClassChoice& choice,
                   std::span<const std::uint8_t> data) {
  const std::size_t chunk = ChunkFor(choice);
  while (!data.empty()) {
    const auto piece = data.first(std::min(chunk, data.size()));
    EncodePiece(subBlocks, encoder, choice, piece);
    data = data.subspan(piece.size());
  }
}

// Data of one class, gathered from all its segments in proportion to their lengths up to the
// sample size, so that the class's first stretches (a file's headers and tables) do not decide
// for all of it; taken from the middle of each segment, where its own headers weigh least.
std::vector<std::uint8_t> SampleOf(EntrySource& data, const std::vector<ContentSegment>& segments,
                                   const ContentSegment& key) {
  const auto same = [&](const ContentSegment& s) {
    return s.contentClass == key.contentClass && s.channels == key.channels && s.scope == key.scope;
  };
  const std::size_t most = key.scope == 0 ? kSampleSize : kSectionSampleSize;
  std::size_t total = 0;
  for (const auto& s : segments)
    if (same(s)) total += s.length;
  std::vector<std::uint8_t> sample;
  for (const auto& s : segments) {
    if (!same(s)) continue;
    const std::size_t share = std::max(kMinShare, most * s.length / total);
    const std::size_t n = std::min({share, s.length, most - sample.size()});
    // On a record's first byte, as the sub-blocks will start.
    const std::size_t unit = RecordUnit(key.channels);
    const std::size_t from = s.offset + (s.length - n) / 2 / unit * unit;
    const auto part = data.readPart(from, n);
    sample.insert(sample.end(), part.begin(), part.end());
    if (sample.size() == most) break;
  }
  return sample;
}

// The windows of data[from, to) classed in parts, so that only one part is in memory at a time.
void ClassifyStretch(EntrySource& data, std::uint64_t from, std::uint64_t to, bool mayBeCode,
                     std::vector<ContentSegment>& segments, std::size_t scope = 0) {
  constexpr std::size_t kPart = 64 * kWindow;
  const std::size_t first = segments.size();
  for (std::uint64_t at = from; at < to; at += kPart) {
    const auto part =
        data.readPart(at, static_cast<std::size_t>(std::min<std::uint64_t>(kPart, to - at)));
    ClassifyWindows(part, static_cast<std::size_t>(at), mayBeCode, segments, first, scope);
  }
}

// What ClassifyContent finds in the whole of `data`, read in parts.
std::vector<ContentSegment> ClassifySource(EntrySource& data,
                                           std::span<const ImageRegion> regions) {
  std::vector<ContentSegment> segments;
  if (regions.empty()) {
    ClassifyStretch(data, 0, data.size(), true, segments);
    return segments;
  }
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const ImageRegion& region = regions[i];
    if (region.x86Code) {
      segments.push_back({ContentClass::X86Code, 1, region.offset, region.length});
    } else {
      ClassifyStretch(data, region.offset, region.offset + region.length, false, segments, i + 1);
    }
  }
  return segments;
}

}  // namespace

std::vector<ContentSegment> ClassifyContent(std::span<const std::uint8_t> data,
                                            std::span<const ImageRegion> regions,
                                            std::size_t origin) {
  std::vector<ContentSegment> segments;
  if (regions.empty()) {
    ClassifyWindows(data, 0, true, segments, 0);
    return segments;
  }
  const std::size_t end = origin + data.size();
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const ImageRegion& region = regions[i];
    const std::size_t from = std::max(region.offset, origin);
    const std::size_t to = std::min(region.offset + region.length, end);
    if (from >= to) continue;
    if (region.x86Code) {
      segments.push_back({ContentClass::X86Code, 1, from - origin, to - from});
    } else {
      ClassifyWindows(data.subspan(from - origin, to - from), from - origin, false, segments,
                      segments.size(), i + 1);
    }
  }
  return segments;
}

void EncodeSubBlocks(SubBlockEncoder& subBlocks, RangeEncoder& encoder,
                     const PackingStrategy& strategy, std::span<const std::uint8_t> data,
                     std::optional<std::size_t> origin) {
  const auto regions =
      origin ? std::span<const ImageRegion>(strategy.regions) : std::span<const ImageRegion>();
  for (const auto& segment : ClassifyContent(data, regions, origin.value_or(0)))
    EncodeSegment(subBlocks, encoder,
                  strategy(segment.contentClass, segment.channels, segment.scope),
                  data.subspan(segment.offset, segment.length));
}

std::vector<ClassChoice> Packer::candidates(ContentClass contentClass, unsigned record) const {
  std::vector<ClassChoice> out{ClassChoice{}};
  switch (contentClass) {
    case ContentClass::AsciiText:
      for (const int t : {0x10, 0x18, 0x12, 0x1A}) out.push_back({static_cast<std::uint8_t>(t), 1});
      return out;
    case ContentClass::Windows1251Text:
      for (const int t : {0x12, 0x1A}) out.push_back({static_cast<std::uint8_t>(t), 1});
      return out;
    case ContentClass::Oem866Text:
      for (const int t : {0x11, 0x19}) out.push_back({static_cast<std::uint8_t>(t), 1});
      return out;
    case ContentClass::X86Code:
      out.push_back({0x20, 1});
      return out;
    case ContentClass::Binary:
      break;
  }
  const auto low = static_cast<std::uint8_t>(record - 1);
  if (record > 1) out.push_back({static_cast<std::uint8_t>(0x30 | low), record});
  out.push_back({static_cast<std::uint8_t>(0x40 | low), record});
  out.push_back({static_cast<std::uint8_t>(0x50 | low), record});
  if (record > 1) {
    out.push_back({0x40, 1});
    out.push_back({0x50, 1});
  }
  // Tables of 64-bit words (relocations, symbols: 24-byte records) keep each byte of a word in a
  // channel of its own better than they keep each pair of bytes.
  if (record > 8 && record % 4 == 0) out.push_back({0x37, 8});
  out.push_back({0x60, 1});
  return out;
}

std::size_t Packer::trialSize(SubBlockEncoder& trials, const ClassChoice& choice,
                              std::span<const std::uint8_t> sample) const {
  trials.restart(method_);
  std::vector<std::uint8_t> out;
  RangeEncoder encoder(out);
  encoder.start();
  EncodeSegment(trials, encoder, choice, sample);
  encoder.finish();
  return out.size();
}

PackingStrategy Packer::study(std::span<const std::uint8_t> data) const {
  return study(*SpanSource(data));
}

PackingStrategy Packer::study(EntrySource& data) const {
  SubBlockEncoder trials(method_);
  return study(data, trials);
}

PackingStrategy Packer::study(EntrySource& data, SubBlockEncoder& trials,
                              StudyMemory* memory) const {
  PackingStrategy strategy;
  strategy.regions = ExecutableRegions(data);
  const auto segments = ClassifySource(data, strategy.regions);
  std::vector<std::size_t> studied;
  for (const auto& key : segments) {
    const std::size_t index = PackingStrategy::IndexOf(key.contentClass, key.channels, key.scope);
    if (std::find(studied.begin(), studied.end(), index) != studied.end()) continue;
    studied.push_back(index);
    const auto sample = SampleOf(data, segments, key);
    if (sample.size() < 64) continue;
    const bool memorable = memory && key.scope == 0;
    if (const StudyMemory::Lesson* lesson = memorable ? memory->find(index) : nullptr;
        lesson && lesson->sampleSize >= sample.size()) {
      strategy(key.contentClass, key.channels, key.scope) = lesson->choice;
      continue;
    }
    const auto options = candidates(key.contentClass, key.channels);
    ClassChoice best = options.front();
    std::size_t bestSize = trialSize(trials, best, sample);
    for (std::size_t i = 1; i < options.size(); ++i) {
      const std::size_t size = trialSize(trials, options[i], sample);
      if (size < bestSize) {
        bestSize = size;
        best = options[i];
      }
    }
    strategy(key.contentClass, key.channels, key.scope) = best;
    if (memorable) memory->remember(index, best, sample.size());
  }
  return strategy;
}

bool Packer::worthRepeats(std::size_t blockLength, std::size_t codedLength) {
  // The model predicts a repeat almost for free once it has seen a few of its bytes, and every cut
  // costs a poorly predicted length byte and a break in the contexts: only blocks that are largely
  // long repeats gain.
  return blockLength >= 8 && codedLength * 4 <= blockLength * 3;
}

}  // namespace vd
