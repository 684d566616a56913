// The run table that numbers the entries of flat.vdb and org.vdb: byte k counts the entries that
// carry phone number k, and reading stops as soon as every entry has its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "directory/ImageReader.h"

namespace vd {

// Gives entries[0..size) their `phone` from the run table at the reader's position and leaves the
// reader just after the last byte taken. Refuses a table that ends with the file or whose last byte
// counts more entries than are left, since the counts must add up to exactly the entry count.
template <typename Entry>
void ReadRunTable(ImageReader& reader, std::span<Entry> entries) {
  constexpr std::size_t kTableStart = 2;  // the table follows the 16-bit entry count
  std::size_t i = 0;
  while (i < entries.size()) {
    const std::size_t number = reader.position() - kTableStart;
    const std::uint8_t count = reader.ReadByte("run table byte for number", number);
    if (count > entries.size() - i) {
      reader.Fail("run table counts " + std::to_string(i + count) + " entries by number " +
                  std::to_string(number) + ", more than the " + std::to_string(entries.size()) +
                  " the file holds");
    }
    for (std::uint8_t c = 0; c < count; ++c)
      entries[i++].phone = static_cast<std::uint32_t>(number);
  }
}

}  // namespace vd
