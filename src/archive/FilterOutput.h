// The reverse filters' way of writing: into the free part of the work buffer behind the data, then
// moved to the start. Every write is checked against the buffer's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "archive/BlockFormat.h"

namespace vd {

class FilterOutput {
 public:
  FilterOutput(std::span<std::uint8_t> buffer, std::size_t dataLength)
      : buffer_(buffer), start_(dataLength), pos_(dataLength) {
    if (dataLength > buffer.size()) RefuseMalformedBlock();
  }

  void put(std::uint8_t byte) {
    if (pos_ == buffer_.size()) RefuseMalformedBlock();
    buffer_[pos_++] = byte;
  }

  // The first `count` (at most kShortRun) of the kShortRun bytes at `bytes`. Away from the end of
  // the buffer all of them are copied in one fixed-size move and the surplus is written over
  // later, which costs less than a copy of variable length.
  static constexpr std::size_t kShortRun = 4;
  void putShort(const std::uint8_t* bytes, std::size_t count) {
    if (buffer_.size() - pos_ >= kShortRun) {
      std::memcpy(buffer_.data() + pos_, bytes, kShortRun);
      pos_ += count;
      return;
    }
    for (std::size_t k = 0; k < count; ++k) put(bytes[k]);
  }

  std::size_t size() const noexcept { return pos_ - start_; }

  // Moves the result to the start of the buffer; returns its length.
  std::size_t moveToStart() noexcept {
    const std::size_t n = size();
    std::memmove(buffer_.data(), buffer_.data() + start_, n);
    return n;
  }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t start_;
  std::size_t pos_;
};

}  // namespace vd
