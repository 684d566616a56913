// The machine's files, with every byte read through them counted: how far a run through an
// archive has got, without the reader having to know that anyone is watching.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ForwardingFileSystem.h"

namespace vd::ctxf {

class CountingFiles : public ForwardingFileSystem {
 public:
  explicit CountingFiles(std::function<void(std::uint64_t)> bytesRead);

  std::unique_ptr<InputFile> openForReading(const std::filesystem::path& path) override;
  // The safe ways into the file system are the machine's own, never the generic fallbacks.
  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override;
  PathKind kindAfterLinks(const std::filesystem::path& path) override;
  std::unique_ptr<DirectoryHandle> openDirectory(const std::filesystem::path& path, bool create,
                                                 std::error_code& error) override;
  std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path) override;

 private:
  std::function<void(std::uint64_t)> bytesRead_;
};

}  // namespace vd::ctxf
