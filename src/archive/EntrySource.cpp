/*
 * Provides three kinds of EntrySource: a view over bytes the caller keeps, the same view over a
 * vector the source owns, and an open file read at offsets. Every read fills the whole span or
 * throws, so readPart returns exactly `length` bytes or nothing.
 */
#include "archive/EntrySource.h"

#include <algorithm>
#include <system_error>

#include "archive/ArchiveWriter.h"

namespace vd {
namespace {

class SpanBytes : public EntrySource {
 public:
  explicit SpanBytes(std::span<const std::uint8_t> bytes) : view_(bytes) {}
  std::uint64_t size() const override { return view_.size(); }
  void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Two comparisons, so offset + out.size() is never formed and cannot wrap around.
    if (offset > view_.size() || out.size() > view_.size() - offset) {
      throw ArchiveWriteError("Read past the end of an entry");
    }
    std::copy_n(view_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  }

 protected:
  std::span<const std::uint8_t> view_;
};

class OwnedBytes final : public SpanBytes {
 public:
  // The base starts with an empty view and is pointed at bytes_ in the body, since bytes_ is only
  // built after the base.
  explicit OwnedBytes(std::vector<std::uint8_t> bytes) : SpanBytes({}), bytes_(std::move(bytes)) {
    view_ = bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

class FileBytes final : public EntrySource {
 public:
  // The size is taken once, here. A file that shrinks later is caught by the short-read test in
  // read(), not by measuring it again.
  FileBytes(std::unique_ptr<InputFile> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)), size_(file_->size()) {}
  std::uint64_t size() const override { return size_; }
  void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // A file that shrinks while it is packed must not leave stale bytes in the archive.
    if (file_->readAt(offset, out.data(), out.size()) != out.size()) {
      const std::error_code reason = file_->lastError();
      throw ArchiveInputError(name_ + ": cannot be read whole: " +
                              (reason ? reason.message() : "it became shorter while it was read"));
    }
  }

 private:
  std::unique_ptr<InputFile> file_;
  std::string name_;
  std::uint64_t size_;
};

}  // namespace

std::vector<std::uint8_t> EntrySource::readPart(std::uint64_t offset, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  read(offset, bytes);
  return bytes;
}

std::unique_ptr<EntrySource> MemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<OwnedBytes>(std::move(bytes));
}

std::unique_ptr<EntrySource> SpanSource(std::span<const std::uint8_t> bytes) {
  return std::make_unique<SpanBytes>(bytes);
}

std::unique_ptr<EntrySource> FileSource(std::unique_ptr<InputFile> file, std::string name) {
  return std::make_unique<FileBytes>(std::move(file), std::move(name));
}

}  // namespace vd
