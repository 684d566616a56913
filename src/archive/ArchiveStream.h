// The open archive file seen through one 256 KiB window. The decoders pull compressed bytes one at
// a time through the ByteSource side; the container reads headers, names and stored data in bulk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "common/ByteSource.h"
#include "platform/FileSystem.h"

namespace vd {

class ArchiveStream final : public ByteSource {
 public:
  explicit ArchiveStream(std::unique_ptr<InputFile> file);

  std::uint64_t size() const noexcept { return size_; }
  std::uint64_t position() const noexcept;
  void seek(std::uint64_t position) noexcept;

  // Up to `count` bytes; fewer only at the end of the file.
  std::size_t read(std::uint8_t* out, std::size_t count);
  std::optional<std::uint8_t> tryReadByte();
  // Why the last read of the file came up short (the system's error), kept from the moment it
  // failed; empty when the file simply ended.
  const std::error_code& readError() const noexcept { return readError_; }

 protected:
  bool refill() override;

 private:
  std::unique_ptr<InputFile> file_;
  std::uint64_t size_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t windowStart_ = 0;  // file position of buffer_[0]
  std::error_code readError_;
};

}  // namespace vd
