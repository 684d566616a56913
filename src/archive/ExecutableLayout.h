// Where the machine code of an executable or shared library lies. A library opens with relocation
// and symbol tables and keeps read-only data and unwind tables behind its code; each of those
// packs best its own way, and a filter chosen on the tables must not be applied to the code. The
// section table of an ELF image (32- or 64-bit, little-endian) tells the ranges apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vd {

class EntrySource;

struct ImageRegion {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool x86Code = false;  // an executable section of an x86 or x86-64 image

  bool operator==(const ImageRegion&) const = default;
};

// The image cut at its sections' boundaries, in file order and without gaps, covering all of
// `data`. Sections too small to be worth a sub-block of their own stay with their neighbours.
// Empty when `data` is not such an image or its section table does not fit inside it.
std::vector<ImageRegion> ExecutableRegions(std::span<const std::uint8_t> data);
// The same for an entry read in parts: only the header and the section table are read.
std::vector<ImageRegion> ExecutableRegions(EntrySource& data);

}  // namespace vd
