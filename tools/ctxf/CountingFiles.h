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

  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override;

 private:
  std::function<void(std::uint64_t)> bytesRead_;
};

}  // namespace vd::ctxf
