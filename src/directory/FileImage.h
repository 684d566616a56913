// The bytes of one whole database file, exactly as read, without a terminating zero. The tables
// keep views into these bytes instead of copies, so an image must outlive every table built from
// it. Moving an image keeps its bytes where they are; copying is refused so that no table ends up
// pointing into a copy that goes away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vd {

class FileImage {
 public:
  FileImage() = default;
  explicit FileImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;
  FileImage(FileImage&&) noexcept = default;
  FileImage& operator=(FileImage&&) noexcept = default;

  const std::uint8_t* data() const noexcept { return bytes_.data(); }
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }
  std::span<const std::uint8_t> bytes() const noexcept { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vd
