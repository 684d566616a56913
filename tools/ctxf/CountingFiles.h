// The machine's files, with every byte read through them counted: how far a run through an
// archive has got, without the reader having to know that anyone is watching.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/FileSystem.h"

namespace vd::ctxf {

class CountingFiles : public FileSystem {
 public:
  explicit CountingFiles(std::function<void(std::uint64_t)> bytesRead);

  std::unique_ptr<InputFile> openForReading(const std::filesystem::path& path) override;
  std::unique_ptr<OutputFile> createForWriting(const std::filesystem::path& path) override;
  PathKind kindOf(const std::filesystem::path& path) override;
  bool isDirectory(const std::filesystem::path& path) override;
  bool createDirectory(const std::filesystem::path& path) override;
  DirectoryListing listDirectory(const std::filesystem::path& path) override;
  bool remove(const std::filesystem::path& path) override;
  bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;
  bool modificationTime(const std::filesystem::path& path, std::int64_t& seconds) override;
  bool setModificationTime(const std::filesystem::path& path, std::int64_t seconds) override;
  bool isWritable(const std::filesystem::path& path) override;
  bool setReadOnly(const std::filesystem::path& path, bool readOnly) override;
  // The safe ways into the file system are the machine's own, never the generic fallbacks.
  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override;
  PathKind kindAfterLinks(const std::filesystem::path& path) override;
  std::unique_ptr<DirectoryHandle> openDirectory(const std::filesystem::path& path, bool create,
                                                 std::error_code& error) override;
  std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path) override;

 private:
  FileSystem& files_;
  std::function<void(std::uint64_t)> bytesRead_;
};

}  // namespace vd::ctxf
