// The machine's files, except for the calls a test tells to fail: the failures the real system will
// not produce on demand (a file that cannot be created, a full disk, data lost on close, a bad
// sector, a short read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/ForwardingFileSystem.h"

namespace vd::test {

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  using Path = std::filesystem::path;
  FaultyFileSystem() : ForwardingFileSystem(LocalFileSystem(), SafeCalls::FromBasicCalls) {}

  bool failCreate = false;
  bool failDirectory = false;
  bool failClose = false;
  // Writes fail once this many bytes have gone to one output file.
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  bool failPatch = false;
  // What availableSpace reports (unset: unknown).
  std::optional<std::uint64_t> space;
  // Files opened for reading fail with an I/O error on the bytes of this range (a bad sector).
  std::optional<std::pair<std::uint64_t, std::uint64_t>> badSector;
  // When set, these answer in place of the real calls (and of the faults above).
  std::function<std::unique_ptr<InputFile>(const Path&)> onOpenInput;
  std::function<std::unique_ptr<InPlaceOutputFile>(const Path&)> onCreateForWriting;

  std::unique_ptr<InputFile> openInput(const Path& path, std::error_code& error) override;
  std::unique_ptr<InPlaceOutputFile> createForWriting(const Path& path) override;
  bool createDirectory(const Path& path) override;
  std::optional<std::uint64_t> availableSpace(const Path&) override { return space; }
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

}  // namespace vd::test
