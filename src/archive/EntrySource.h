// An entry's bytes as the writer reads them: a known length, fetched in parts, so that a file of
// any size is packed without ever being held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace vd {

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` with the bytes from `offset`; throws ArchiveWriteError when they cannot be read
  // (ArchiveInputError when the input failed rather than the request).
  virtual void read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

  std::vector<std::uint8_t> readPart(std::uint64_t offset, std::size_t length);
};

// Bytes already in memory.
std::unique_ptr<EntrySource> MemorySource(std::vector<std::uint8_t> bytes);
// A view of bytes that outlive the source.
std::unique_ptr<EntrySource> SpanSource(std::span<const std::uint8_t> bytes);
// An open file; `name` (as shown to the user) says which file failed to read.
std::unique_ptr<EntrySource> FileSource(std::unique_ptr<InputFile> file, std::string name);

}  // namespace vd
