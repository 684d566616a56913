/*
 * Rewrites a copy of an archive so that it can sit `shift` bytes further into its file. It reads
 * the entry count and the checksum's place from the header, then walks the directory that follows
 * the checksum entry by entry, adding the shift to each absolute data position. The directory
 * checksum is recomputed over the rewritten bytes and stored back in place.
 */
#include "archive/ArchiveShift.h"

#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "common/Crc32.h"

namespace vd {

namespace {
// Where the fixed part of an entry keeps its big-endian data position.
constexpr std::size_t kEntryOffsetField = 21;
}  // namespace

std::optional<std::vector<std::uint8_t>> ShiftArchive(std::span<const std::uint8_t> archive,
                                                      std::int64_t shift) {
  if (archive.size() < kHeaderSize ||
      !std::equal(kArchiveSignature.begin(), kArchiveSignature.end(), archive.begin())) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
  const std::uint32_t entryCount = LoadLe32(&bytes[9]);
  // The header field counts from the end of the header, so the checksum lies that many bytes past
  // it; the directory starts right after its four bytes.
  const std::uint64_t checksumAt = kHeaderSize + std::uint64_t{LoadLe32(&bytes[13])};
  std::uint64_t at = checksumAt + 4;
  if (at > bytes.size()) return std::nullopt;
  std::uint32_t crc = kCrc32Start;
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    if (at + kEntryFixedSize > bytes.size() || bytes[at] != kEntryMarker) return std::nullopt;
    ArchiveEntry entry;
    const std::uint16_t nameLength = DecodeEntryFixed(&bytes[at], entry);
    // Only absolute positions move: a group member after the first holds its start inside the
    // group's data, which a shift does not change.
    if (!entry.continuesGroup()) {
      // Worked in 64 bits so the range check sees the true sum: an offset of 100 with a shift of
      // -40 becomes 60, while a shift of -200 gives -100 and refuses the archive.
      const std::int64_t moved = std::int64_t{entry.offset} + shift;
      if (moved < 0 || moved > std::int64_t{UINT32_MAX}) return std::nullopt;
      StoreBe32(&bytes[at + kEntryOffsetField], static_cast<std::uint32_t>(moved));
    }
    if (at + kEntryFixedSize + nameLength > bytes.size()) return std::nullopt;
    // The checksum takes the entry after its offset was rewritten, so it matches the bytes that
    // are returned.
    crc = Crc32Update(crc, &bytes[at], kEntryFixedSize + std::size_t{nameLength});
    at += kEntryFixedSize + nameLength;
  }
  StoreLe32(&bytes[checksumAt], Crc32Finish(crc));
  return bytes;
}

}  // namespace vd
