// A text built into a fixed buffer, so that building an entry's text for every entry at every
// keystroke takes no heap allocation. Appending beyond the capacity drops the excess instead of
// writing past the buffer; the capacities below are chosen so that this never happens.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vd {

template <std::size_t Capacity>
class FixedText {
 public:
  FixedText() noexcept = default;
  explicit FixedText(std::string_view text) noexcept { Append(text); }

  void Append(std::string_view text) noexcept {
    const std::size_t n = text.size() < Capacity - size_ ? text.size() : Capacity - size_;
    if (n != 0) std::memcpy(bytes_ + size_, text.data(), n);
    size_ += n;
  }
  void Append(char c) noexcept {
    if (size_ < Capacity) bytes_[size_++] = c;
  }
  // Decimal digits, no leading zeros, at least minDigits digits (padded with zeros).
  void AppendNumber(std::uint32_t value, std::size_t minDigits = 1) noexcept {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<std::size_t>(result.ptr - digits);
    for (std::size_t i = length; i < minDigits; ++i) Append('0');
    Append(std::string_view(digits, length));
  }

  std::string_view view() const noexcept { return {bytes_, size_}; }
  operator std::string_view() const noexcept { return view(); }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  static constexpr std::size_t capacity() noexcept { return Capacity; }

 private:
  char bytes_[Capacity];
  std::size_t size_ = 0;
};

}  // namespace vd
