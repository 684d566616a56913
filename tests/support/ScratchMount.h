// A small file system of a test's own (tmpfs), for the failures only a real one gives: a full disk,
// a read-only one. Mounting needs root, and is done only in a mount namespace of the test program's
// own (ctest starts such programs under `unshare -m`, scripts/own-mount-namespace.sh): whatever a
// test leaves mounted goes with its process and never shows in the machine's namespace.
#pragma once

#include <filesystem>
#include <string>

namespace vd::test {

// Why this process may not mount at all (not root, or not a POSIX system), or empty when it may.
// A test skips with this reason.
std::string WhyMountingIsSkipped();

// A tmpfs mounted on an existing folder for the life of the object.
class ScratchMount {
 public:
  // `options` as mount(8) takes them: "size=64k", "size=64k,ro".
  ScratchMount(std::filesystem::path at, const std::string& options);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return error_.empty(); }
  // Why it is not mounted: the program shares the mount namespace it was started from, or the
  // system refused.
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path at_;
  std::string error_;
};

}  // namespace vd::test
