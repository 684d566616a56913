/*
 * Bounds-checked reading over a file image for the loaders. Each read checks position_ against
 * size_ before it touches data_ and advances position_ only on success. A failed check builds its
 * message with DescribeItem and FailAt and throws DirectoryFileError through Fail, which never
 * returns, so the code after a check runs only on data that passed it.
 */
#include "directory/ImageReader.h"

#include <cstring>

#include "directory/DirectoryFileError.h"
#include "directory/DirectoryTables.h"

namespace vd {

std::string DescribeItem(const char* what, std::size_t index) {
  std::string text = what;
  // ("street count", npos) gives "street count" and ("street name", 12) gives "street name 12".
  if (index != std::string::npos) text += " " + std::to_string(index);
  return text;
}

void ImageReader::Fail(const std::string& problem) const {
  throw DirectoryFileError(std::string(fileName_), problem);
}

void ImageReader::FailAt(std::size_t offset, const std::string& problem) const {
  Fail(problem + " (offset " + std::to_string(offset) + " of " + std::to_string(size_) + " bytes)");
}

std::uint8_t ImageReader::ReadByte(const char* what, std::size_t index) {
  if (position_ >= size_) {
    FailAt(position_, DescribeItem(what, index) + " lies beyond the end of the file");
  }
  return data_[position_++];
}

std::uint16_t ImageReader::ReadU16(const char* what, std::size_t index) {
  // The first test comes first so that size_ - position_ cannot wrap below zero.
  if (position_ > size_ || size_ - position_ < 2) {
    FailAt(position_, DescribeItem(what, index) + " lies beyond the end of the file");
  }
  // The low byte comes first, so the bytes 0x34 0x12 give 0x1234.
  const auto value = static_cast<std::uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
  position_ += 2;
  return value;
}

std::string_view ImageReader::ReadText(const char* what, std::size_t index) {
  const std::size_t start = position_;
  // At or past the end, available is 0 and memchr is not called at all, which gives the same
  // missing-NUL failure.
  const std::size_t available = start < size_ ? size_ - start : 0;
  const void* nul = available ? std::memchr(data_ + start, 0, available) : nullptr;
  if (nul == nullptr) {
    FailAt(start, DescribeItem(what, index) + " has no terminating NUL before the end of the file");
  }
  // The length runs from start to the NUL and does not count the NUL.
  const auto length =
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data_) - start;
  if (length > kMaxTextLength) {
    FailAt(start, DescribeItem(what, index) + " is " + std::to_string(length) +
                      " bytes long, more than " + std::to_string(kMaxTextLength));
  }
  // The NUL is skipped as well, so the next read starts after it. The returned view points into
  // the image and lives only as long as the image does.
  position_ = start + length + 1;
  return {reinterpret_cast<const char*>(data_ + start), length};
}

void ImageReader::Require(std::size_t bytes, const char* what) {
  // This is the same wrap-free test as ReadU16, but the position is left where it is.
  if (position_ > size_ || size_ - position_ < bytes) {
    FailAt(position_, std::string(what) + " (" + std::to_string(bytes) +
                          " bytes) run past the end of the file");
  }
}

void ImageReader::CheckId(std::uint32_t id, std::size_t capacity, const char* what,
                          std::size_t index) const {
  if (id >= capacity) {
    // With a capacity of 100, the message reads "outside 0..99".
    Fail(DescribeItem(what, index) + " is " + std::to_string(id) + ", outside 0.." +
         std::to_string(capacity - 1));
  }
}

void ImageReader::CheckCount(std::size_t count, std::size_t capacity, const char* what) const {
  if (count > capacity) {
    Fail(std::to_string(count) + " " + what + ", more than the " + std::to_string(capacity) +
         " the tables hold");
  }
}

void ImageReader::Seek(std::size_t position, const char* what) {
  // An offset equal to size_ is accepted, so a section may end exactly at the end of the file.
  if (position > size_) FailAt(position, std::string(what) + " start beyond the end of the file");
  position_ = position;
}

}  // namespace vd
