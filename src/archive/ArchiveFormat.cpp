/*
 * Packs and unpacks the fixed 28 big-endian bytes of one directory entry; the name's bytes follow
 * these on disk and are written and read by the caller.
 */
#include "archive/ArchiveFormat.h"

namespace vd {

std::array<std::uint8_t, kEntryFixedSize> EncodeEntryFixed(const ArchiveEntry& entry) {
  std::array<std::uint8_t, kEntryFixedSize> b{};
  b[0] = kEntryMarker;
  StoreBe32(&b[1], entry.size);
  StoreBe16(&b[5], entry.fatDate);
  StoreBe16(&b[7], entry.fatTime);
  StoreBe32(&b[9], entry.crc);
  StoreBe32(&b[13], entry.attributes);
  StoreBe32(&b[17], entry.packedSize);
  StoreBe32(&b[21], entry.offset);
  b[25] = entry.flags;
  StoreBe16(&b[26], static_cast<std::uint16_t>(entry.name.size()));
  return b;
}

// The marker byte at b[0] is not checked here; ReadDirectory rejects a wrong marker before calling
// this.
std::uint16_t DecodeEntryFixed(const std::uint8_t* b, ArchiveEntry& entry) {
  entry.size = LoadBe32(&b[1]);
  entry.fatDate = LoadBe16(&b[5]);
  entry.fatTime = LoadBe16(&b[7]);
  entry.crc = LoadBe32(&b[9]);
  entry.attributes = LoadBe32(&b[13]);
  entry.packedSize = LoadBe32(&b[17]);
  entry.offset = LoadBe32(&b[21]);
  entry.flags = b[25];
  return LoadBe16(&b[26]);
}

}  // namespace vd
