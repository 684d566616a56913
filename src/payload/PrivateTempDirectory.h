// A directory of our own inside the system's temporary directory, readable by this user alone and
// named unpredictably, so that nobody can plant a file or a link where the database is unpacked.
// It goes, with everything in it, when the object goes, on success and on failure alike, and when
// a signal ends a program that asked for its temporaries to go then.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace vd {

class RemovedOnInterrupt;

class PrivateTempDirectory {
 public:
  // Made inside `parent` with a name that starts with `prefix`. Throws UnpackError when the
  // directory cannot be made.
  PrivateTempDirectory(const std::filesystem::path& parent, std::string_view prefix);
  ~PrivateTempDirectory();
  PrivateTempDirectory(const PrivateTempDirectory&) = delete;
  PrivateTempDirectory& operator=(const PrivateTempDirectory&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }

  // The system's temporary directory (TMPDIR and its kin honoured), or the current directory
  // when the system names none.
  static std::filesystem::path SystemTempParent();

 private:
  std::filesystem::path path_;
  std::unique_ptr<RemovedOnInterrupt> removal_;
};

}  // namespace vd
