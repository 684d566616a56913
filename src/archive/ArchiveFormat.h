// The container's fixed numbers and records: where an archive starts, its header, its directory
// entries. Header fields are little-endian, directory entries big-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/BlockFormat.h"

namespace vd {

inline constexpr std::array<std::uint8_t, 4> kArchiveSignature = {0x43, 0x58, 0x46, 0x1A};
inline constexpr std::uint32_t kArchiveSignatureWord = 0x4358461Au;  // as the search window sees it
inline constexpr std::uint8_t kArchiveVersion = 0x75;
inline constexpr std::size_t kHeaderSize = 18;
inline constexpr std::size_t kEntryFixedSize = 28;
inline constexpr std::uint8_t kEntryMarker = 0x1B;

// A file shorter than a header plus an empty directory's checksum cannot be an archive; beyond
// 0x7F800000 bytes offsets would no longer fit the reader's file positions.
inline constexpr std::uint64_t kMinArchiveFileSize = 22;
inline constexpr std::uint64_t kMaxArchiveFileSize = 0x7F800000u;
// The signature is looked for only this far into the file, and must leave room behind it.
inline constexpr std::uint32_t kSignatureSearchLimit = 555000;
inline constexpr std::uint32_t kBytesNeededAfterSignature = 22;

inline constexpr std::size_t kStreamBufferSize = 262144;
inline constexpr std::size_t kCopyChunkSize = 262144;

inline constexpr std::uint8_t kFlagContinuesGroup = 0x01;
inline constexpr std::uint8_t kFlagStored = 0x02;
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;

inline constexpr std::uint8_t kHighestMethod = 6;
// A compressed group is exactly one block: its length is bounded by kMaxBlockLength.

struct ArchiveHeader {
  std::uint8_t version = 0;
  std::array<std::uint8_t, 4> reserved{};  // bytes 5..8, not interpreted
  std::uint32_t entryCount = 0;
  std::uint32_t directoryOffset = 0;
  std::uint8_t method = 0;
};

// One directory entry as read; `name` is the stored path in Windows-1251 with backslashes.
struct ArchiveEntry {
  std::uint32_t size = 0;
  std::uint16_t fatDate = 0;
  std::uint16_t fatTime = 0;
  std::uint32_t crc = 0;
  std::uint32_t attributes = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t offset = 0;
  std::uint8_t flags = 0;
  std::string name;

  bool continuesGroup() const noexcept { return (flags & kFlagContinuesGroup) != 0; }
  bool stored() const noexcept { return (flags & kFlagStored) != 0; }
  bool isDirectory() const noexcept { return (attributes & kAttributeDirectory) != 0; }
};

inline std::uint32_t LoadLe32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline std::uint32_t LoadBe32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}
inline std::uint16_t LoadBe16(const std::uint8_t* p) noexcept {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline void StoreLe32(std::uint8_t* p, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void StoreBe32(std::uint8_t* p, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline void StoreBe16(std::uint8_t* p, std::uint16_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// The fixed 28 bytes of an entry, without its name.
std::array<std::uint8_t, kEntryFixedSize> EncodeEntryFixed(const ArchiveEntry& entry);
// Fills every field but the name; returns the name's length.
std::uint16_t DecodeEntryFixed(const std::uint8_t* bytes, ArchiveEntry& entry);

}  // namespace vd
