/*
 * Wraps the file system returned by target() with switches that make opening, writing, in-place
 * patching, closing, directory creation or reading a byte range fail. The wrapped files hold a
 * reference to the FaultyFileSystem and read its switches on each call, so changing a switch also
 * affects files that are already open.
 */
#include "support/FaultyFileSystem.h"

namespace vd::test {

namespace {

class FaultyOutput final : public InPlaceOutputFile {
 public:
  FaultyOutput(std::unique_ptr<InPlaceOutputFile> inner, const FaultyFileSystem& owner)
      : inner_(std::move(inner)), owner_(owner) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    // writeLimit caps the total bytes written to one file. A write that would pass the limit fails
    // whole, and none of it reaches the inner file. With a limit of 10 and 6 bytes already
    // written, a 5-byte write fails. Only accepted writes are counted, and writeAt is not counted.
    if (written_ + size > owner_.writeLimit) return false;
    written_ += size;
    return inner_->write(data, size);
  }
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    return !owner_.failPatch && inner_->writeAt(offset, data, size);
  }
  // The inner file is closed even when failClose makes the call report failure.
  bool close() override { return inner_->close() && !owner_.failClose; }

 private:
  std::unique_ptr<InPlaceOutputFile> inner_;
  const FaultyFileSystem& owner_;
  std::size_t written_ = 0;
};

}  // namespace

namespace {

class BadSectorInput final : public InputFile {
 public:
  BadSectorInput(std::unique_ptr<InputFile> inner, std::pair<std::uint64_t, std::uint64_t> bad)
      : inner_(std::move(inner)), bad_(bad) {}
  std::uint64_t size() const override { return inner_->size(); }
  // Like a disk, it hands over what lies before the bad sector and then fails.
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    error_.clear();
    // The bad range is [first, second). With a bad range of {100, 200}, a read of 20 bytes at 90
    // returns 10 bytes and an error, a read at 150 returns 0, and a read at 200 passes.
    if (offset + size <= bad_.first || offset >= bad_.second) {
      return inner_->readAt(offset, out, size);
    }
    error_ = std::make_error_code(std::errc::io_error);
    return offset >= bad_.first ? 0 : inner_->readAt(offset, out, bad_.first - offset);
  }
  std::error_code lastError() const override { return error_; }

 private:
  std::unique_ptr<InputFile> inner_;
  std::pair<std::uint64_t, std::uint64_t> bad_;
  std::error_code error_;
};

}  // namespace

std::unique_ptr<InputFile> FaultyFileSystem::openInput(const Path& path, std::error_code& error) {
  // A set hook replaces the whole open, and badSector is not applied to its file. A null file from
  // the hook is reported as an io_error.
  if (onOpenInput) {
    std::unique_ptr<InputFile> file = onOpenInput(path);
    if (!file) error = std::make_error_code(std::errc::io_error);
    return file;
  }
  std::unique_ptr<InputFile> inner = target().openInput(path, error);
  if (!inner || !badSector) return inner;
  return std::make_unique<BadSectorInput>(std::move(inner), *badSector);
}

std::unique_ptr<InPlaceOutputFile> FaultyFileSystem::createForWriting(const Path& path) {
  // The hook also bypasses failCreate and the write faults.
  if (onCreateForWriting) return onCreateForWriting(path);
  if (failCreate) return nullptr;
  std::unique_ptr<InPlaceOutputFile> inner = target().createForWriting(path);
  if (!inner) return nullptr;
  return std::make_unique<FaultyOutput>(std::move(inner), *this);
}

bool FaultyFileSystem::createDirectory(const Path& path) {
  // The real directory is not created when failDirectory is set.
  return !failDirectory && target().createDirectory(path);
}

}  // namespace vd::test
