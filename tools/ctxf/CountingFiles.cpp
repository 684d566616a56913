#include "CountingFiles.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

class CountingInput : public InputFile {
 public:
  CountingInput(std::unique_ptr<InputFile> file,
                const std::function<void(std::uint64_t)>& bytesRead)
      : file_(std::move(file)), bytesRead_(bytesRead) {}

  std::uint64_t size() const override { return file_->size(); }
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    const std::size_t got = file_->readAt(offset, out, size);
    if (bytesRead_) bytesRead_(got);
    return got;
  }

 private:
  std::unique_ptr<InputFile> file_;
  const std::function<void(std::uint64_t)>& bytesRead_;
};

}  // namespace

CountingFiles::CountingFiles(std::function<void(std::uint64_t)> bytesRead)
    : files_(LocalFileSystem()), bytesRead_(std::move(bytesRead)) {}

std::unique_ptr<InputFile> CountingFiles::openForReading(const fs::path& path) {
  std::unique_ptr<InputFile> file = files_.openForReading(path);
  if (!file) return nullptr;
  return std::make_unique<CountingInput>(std::move(file), bytesRead_);
}

std::unique_ptr<OutputFile> CountingFiles::createForWriting(const fs::path& path) {
  return files_.createForWriting(path);
}
PathKind CountingFiles::kindOf(const fs::path& path) {
  return files_.kindOf(path);
}
bool CountingFiles::isDirectory(const fs::path& path) {
  return files_.isDirectory(path);
}
bool CountingFiles::createDirectory(const fs::path& path) {
  return files_.createDirectory(path);
}
DirectoryListing CountingFiles::listDirectory(const fs::path& path) {
  return files_.listDirectory(path);
}
bool CountingFiles::remove(const fs::path& path) {
  return files_.remove(path);
}
bool CountingFiles::sameFile(const fs::path& a, const fs::path& b) {
  return files_.sameFile(a, b);
}
bool CountingFiles::modificationTime(const fs::path& path, std::int64_t& seconds) {
  return files_.modificationTime(path, seconds);
}
bool CountingFiles::setModificationTime(const fs::path& path, std::int64_t seconds) {
  return files_.setModificationTime(path, seconds);
}
bool CountingFiles::isWritable(const fs::path& path) {
  return files_.isWritable(path);
}
bool CountingFiles::setReadOnly(const fs::path& path, bool readOnly) {
  return files_.setReadOnly(path, readOnly);
}

std::unique_ptr<InputFile> CountingFiles::openInput(const fs::path& path, std::error_code& error) {
  return files_.openInput(path, error);
}

PathKind CountingFiles::kindAfterLinks(const fs::path& path) {
  return files_.kindAfterLinks(path);
}

std::unique_ptr<DirectoryHandle> CountingFiles::openDirectory(const fs::path& path, bool create,
                                                              std::error_code& error) {
  return files_.openDirectory(path, create, error);
}

std::optional<std::uint64_t> CountingFiles::availableSpace(const fs::path& path) {
  return files_.availableSpace(path);
}

}  // namespace vd::ctxf
