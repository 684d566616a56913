// Where compressed bytes come from: the archive reader feeds the decoders through this, one byte at
// a time on the fast path, refilling from its buffered file when the window runs dry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/FatalError.h"

namespace vd {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The next byte. Running out of input is "Unexpected end of file!".
  std::uint8_t next() {
    if (pos_ == end_ && !refill()) FatalExit(FatalCode::UnexpectedEof);
    return *pos_++;
  }

 protected:
  // Makes [pos_, end_) the next non-empty window of input; false at the end of input.
  virtual bool refill() = 0;

  const std::uint8_t* pos_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

// A source over bytes already in memory (tests, payload images, benchmarks).
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Bytes consumed so far.
  std::size_t consumed() const noexcept {
    return started_ ? static_cast<std::size_t>(pos_ - bytes_.data()) : 0;
  }

 protected:
  bool refill() override {
    if (started_ || bytes_.empty()) return false;
    started_ = true;
    pos_ = bytes_.data();
    end_ = bytes_.data() + bytes_.size();
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool started_ = false;
};

}  // namespace vd
