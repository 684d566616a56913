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
