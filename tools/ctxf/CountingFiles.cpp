/*
 * Wraps the machine's file system so that each read through an input it opens reports the byte
 * count it got to one callback. Each input keeps a reference to the CountingFiles' own callback,
 * so the CountingFiles must outlive every input opened through it.
 */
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
    // The count actually returned is reported, so a short read, or a failed one giving zero, adds
    // only what arrived; an empty callback is skipped.
    if (bytesRead_) bytesRead_(got);
    return got;
  }
  std::error_code lastError() const override { return file_->lastError(); }

 private:
  std::unique_ptr<InputFile> file_;
  const std::function<void(std::uint64_t)>& bytesRead_;
};

}  // namespace

CountingFiles::CountingFiles(std::function<void(std::uint64_t)> bytesRead)
    : ForwardingFileSystem(LocalFileSystem()), bytesRead_(std::move(bytesRead)) {}

std::unique_ptr<InputFile> CountingFiles::openInput(const fs::path& path, std::error_code& error) {
  std::unique_ptr<InputFile> file = target().openInput(path, error);
  if (!file) return nullptr;
  return std::make_unique<CountingInput>(std::move(file), bytesRead_);
}

}  // namespace vd::ctxf
