// Shared by the fuzz targets: cutting the fuzzer's bytes into the pieces a target needs, and the
// one way a reader may refuse its input (its own error types; anything else escapes and is a
// finding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vd::fuzz {

// Takes bytes from the front of the input.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t b = rest_[0];
    rest_ = rest_.subspan(1);
    return b;
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  // Up to n bytes.
  std::span<const std::uint8_t> take(std::size_t n) {
    n = n < rest_.size() ? n : rest_.size();
    const auto out = rest_.first(n);
    rest_ = rest_.subspan(n);
    return out;
  }
  std::span<const std::uint8_t> rest() const { return rest_; }
  std::string_view restText() const {
    return {reinterpret_cast<const char*>(rest_.data()), rest_.size()};
  }

 private:
  std::span<const std::uint8_t> rest_;
};

// Methods for targets that start the model: mostly the small ones, so that each input runs
// quickly, now and then the larger ones.
inline std::uint8_t FavouredMethod(std::uint8_t choice) {
  constexpr std::uint8_t kMethods[16] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 1, 1, 4, 5, 6, 1};
  return kMethods[choice & 15];
}

}  // namespace vd::fuzz
