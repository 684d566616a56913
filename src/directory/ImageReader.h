// The loaders' one read position over a file image. Every read is checked against the end of the
// image, so no file can make a loader read outside it; a failed check throws DirectoryFileError
// naming the file, the item being read and its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "directory/FileImage.h"

namespace vd {

class ImageReader {
 public:
  ImageReader(const FileImage& image, std::string_view fileName) noexcept
      : data_(image.data()), size_(image.size()), fileName_(fileName) {}

  std::size_t position() const noexcept { return position_; }
  std::size_t size() const noexcept { return size_; }

  // `what` names the item for the error message; index is the item's number within its section.
  std::uint8_t ReadByte(const char* what, std::size_t index);
  std::uint16_t ReadU16(const char* what, std::size_t index);
  // A NUL-terminated text of at most kMaxTextLength bytes, returned without its NUL.
  std::string_view ReadText(const char* what, std::size_t index);

  // Makes sure that `bytes` more bytes follow the read position, without moving it.
  void Require(std::size_t bytes, const char* what);
  // Moves to an offset inside the image (the image's end included).
  void Seek(std::size_t position, const char* what);

  // Refuses an id that lies outside its table of `capacity` slots.
  void CheckId(std::uint32_t id, std::size_t capacity, const char* what, std::size_t index) const;
  // Refuses a record count larger than the table it fills.
  void CheckCount(std::size_t count, std::size_t capacity, const char* what) const;

  // Refuses the file for a reason found by the caller.
  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  [[noreturn]] void FailAt(std::size_t offset, const std::string& problem) const;

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::string_view fileName_;
};

// "street name 12" or "street count"; index npos leaves the number out.
std::string DescribeItem(const char* what, std::size_t index);

}  // namespace vd
