// Builds database file images field by field, so that each fixture reads like the file layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Cp1251.h"
#include "directory/FileImage.h"

namespace vd::test {

// UTF-8 source text as the Windows-1251 bytes the files hold.
inline std::string W(std::string_view utf8) {
  return Utf8ToCp1251(utf8).value();
}

class ImageBytes {
 public:
  ImageBytes& u16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
  }
  ImageBytes& byte(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  // The text's bytes and its terminating NUL.
  ImageBytes& text(std::string_view cp1251) {
    bytes_.insert(bytes_.end(), cp1251.begin(), cp1251.end());
    bytes_.push_back(0);
    return *this;
  }
  // Bytes without a NUL.
  ImageBytes& raw(std::string_view bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::size_t size() const { return bytes_.size(); }
  FileImage image() const { return FileImage(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vd::test
