#include "archive/MethodChoice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "archive/BlockEncoder.h"
#include "archive/model/MethodTable.h"

namespace vd {
namespace {

constexpr std::uint8_t kQuickestMethod = 1;
// Pieces of a large input: enough places that one odd stretch does not decide, long enough that
// each piece shows the model past its first contexts.
constexpr std::size_t kSamplePieces = 4;

// Counts what would be written, so that a trial holds no packed bytes.
class CountingOutput final : public OutputFile {
 public:
  bool write(const std::uint8_t*, std::size_t size) override {
    written += size;
    return true;
  }
  bool writeAt(std::uint64_t, const std::uint8_t*, std::size_t) override { return true; }
  std::uint64_t written = 0;
};

// An input that cannot be had counts as empty: the write that follows leaves it out or stops on it,
// and the choice must not decide that.
std::unique_ptr<EntrySource> OpenItem(const ArchiveItem& item) {
  try {
    if (item.open) return item.open();
    return MemorySource(item.content ? item.content() : std::vector<std::uint8_t>{});
  } catch (const ArchiveInputError&) {
    return MemorySource({});
  }
}

std::vector<std::uint64_t> SizesOf(std::span<const ArchiveItem> items) {
  std::vector<std::uint64_t> sizes;
  for (const ArchiveItem& item : items)
    sizes.push_back(item.directory ? 0 : OpenItem(item)->size());
  return sizes;
}

// `length` bytes from `offset` of all files laid end to end; each file is open only while read.
void AppendSpan(std::span<const ArchiveItem> items, const std::vector<std::uint64_t>& sizes,
                std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < items.size() && length != 0; ++i) {
    if (offset >= sizes[i]) {
      offset -= sizes[i];
      continue;
    }
    const std::uint64_t n = std::min(length, sizes[i] - offset);
    try {
      const auto part = OpenItem(items[i])->readPart(offset, static_cast<std::size_t>(n));
      out.insert(out.end(), part.begin(), part.end());
    } catch (const ArchiveInputError&) {
      // Changed since it was measured: the sample goes without it.
    }
    offset = 0;
    length -= n;
  }
}

std::vector<std::uint8_t> SampleOf(std::span<const ArchiveItem> items,
                                   const std::vector<std::uint64_t>& sizes, std::uint64_t total) {
  constexpr std::uint64_t piece = kChoiceSampleBytes / kSamplePieces;
  std::vector<std::uint8_t> sample;
  for (std::size_t i = 0; i < kSamplePieces; ++i) {
    AppendSpan(items, sizes, (total - piece) * i / (kSamplePieces - 1), piece, sample);
  }
  return sample;
}

std::uint64_t ArchiveSize(std::span<const ArchiveItem> items, bool solid, std::uint8_t method) {
  CountingOutput out;
  WriteReporting quiet;
  quiet.onSkipped = [](const std::string&) {};
  WriteArchive(out, items, {method, solid}, quiet);
  return out.written;
}

std::uint64_t StreamSize(std::span<const std::uint8_t> sample, std::uint8_t method) {
  std::uint64_t size = 0;
  EncodeEntryStream(*SpanSource(sample), method,
                    [&size](std::span<const std::uint8_t>, std::span<const std::uint8_t> packed) {
                      size += packed.size();
                    });
  return size;
}

// The smallest by `sizeOf`; a tie goes to the quicker method.
template <typename SizeOf>
std::uint8_t Smallest(SizeOf sizeOf) {
  std::uint8_t best = kQuickestMethod;
  std::uint64_t bestSize = sizeOf(best);
  for (std::uint8_t method = best + 1; method <= kMaxMethod; ++method) {
    const std::uint64_t size = sizeOf(method);
    if (size < bestSize) {
      bestSize = size;
      best = method;
    }
  }
  return best;
}

}  // namespace

std::uint8_t ChooseMethod(std::span<const ArchiveItem> items, bool solid, ChoiceEffort effort) {
  if (effort == ChoiceEffort::Fast) return kQuickestMethod;
  const std::vector<std::uint64_t> sizes = SizesOf(items);
  std::uint64_t total = 0;
  for (const std::uint64_t size : sizes) total += size;
  if (effort == ChoiceEffort::Best || total <= kChoiceSampleBytes) {
    return Smallest([&](std::uint8_t method) { return ArchiveSize(items, solid, method); });
  }
  const std::vector<std::uint8_t> sample = SampleOf(items, sizes, total);
  return Smallest([&](std::uint8_t method) { return StreamSize(sample, method); });
}

}  // namespace vd
