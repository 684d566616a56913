// The machine's files, except for the calls a test chooses to fail: the failures the real system
// will not produce on demand (a short read, a full disk, a file that cannot be created).
#pragma once

#include <functional>
#include <memory>

#include "platform/ForwardingFileSystem.h"

namespace vd::testing {

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  using Path = std::filesystem::path;
  FaultyFileSystem() : ForwardingFileSystem(LocalFileSystem(), SafeCalls::FromBasicCalls) {}

  // Each hook, when set, answers in place of the real call.
  std::function<std::unique_ptr<InputFile>(const Path&)> onOpenInput;
  std::function<std::unique_ptr<InPlaceOutputFile>(const Path&)> onCreateForWriting;

  std::unique_ptr<InputFile> openInput(const Path& p, std::error_code& error) override {
    if (!onOpenInput) return target().openInput(p, error);
    std::unique_ptr<InputFile> file = onOpenInput(p);
    if (!file) error = std::make_error_code(std::errc::io_error);
    return file;
  }
  std::unique_ptr<InPlaceOutputFile> createForWriting(const Path& p) override {
    return onCreateForWriting ? onCreateForWriting(p) : target().createForWriting(p);
  }
};

// A file of a given length whose reads deliver `delivered` bytes at most.
class ShortReadFile final : public InputFile {
 public:
  ShortReadFile(std::uint64_t size, std::size_t delivered) : size_(size), delivered_(delivered) {}
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t, std::uint8_t* out, std::size_t size) override {
    const std::size_t n = size < delivered_ ? size : delivered_;
    for (std::size_t i = 0; i < n; ++i) out[i] = 0;
    return n;
  }

 private:
  std::uint64_t size_;
  std::size_t delivered_;
};

// A disk that is full: nothing can be written.
class FullDiskFile final : public InPlaceOutputFile {
 public:
  bool write(const std::uint8_t*, std::size_t) override { return false; }
  bool writeAt(std::uint64_t, const std::uint8_t*, std::size_t) override { return false; }
  bool close() override { return false; }
};

}  // namespace vd::testing
