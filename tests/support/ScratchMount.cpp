/*
 * On Windows a ScratchMount is unmounted from the start and carries the skip reason. On POSIX the
 * constructor checks for root, then for a mount namespace of the process's own, then mounts a
 * tmpfs with the given options, keeping the first reason that stops it in error_. The destructor
 * detaches the mount only when that error is empty.
 */
#include "support/ScratchMount.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace vd::test {

#ifdef _WIN32

std::string WhyMountingIsSkipped() {
  return "POSIX only: mounting a small file system";
}

ScratchMount::ScratchMount(std::filesystem::path at, const std::string&)
    : at_(std::move(at)), error_(WhyMountingIsSkipped()) {}

ScratchMount::~ScratchMount() = default;

#else

namespace {

// Empty when this process has a mount namespace other than its parent's (the one it was started
// from); otherwise why it must not mount.
std::string SharedNamespace() {
  struct stat own {};
  struct stat parent {};
  const std::string parentNamespace = "/proc/" + std::to_string(::getppid()) + "/ns/mnt";
  if (::stat("/proc/self/ns/mnt", &own) != 0 || ::stat(parentNamespace.c_str(), &parent) != 0) {
    return std::string("the mount namespaces cannot be compared: ") + std::strerror(errno);
  }
  // Namespaces are compared as files: the same device and inode means the same namespace.
  if (own.st_dev == parent.st_dev && own.st_ino == parent.st_ino) {
    return "the test program shares its mount namespace with the one that started it; run it "
           "through ctest, or as scripts/own-mount-namespace.sh PROGRAM";
  }
  return {};
}

}  // namespace

std::string WhyMountingIsSkipped() {
  if (::geteuid() != 0) return "mounting a small file system needs root (CI runs as root)";
  return {};
}

ScratchMount::ScratchMount(std::filesystem::path at, const std::string& options)
    : at_(std::move(at)), error_(WhyMountingIsSkipped()) {
  if (error_.empty()) error_ = SharedNamespace();
  if (error_.empty() && ::mount("vdtest", at_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    error_ = "mounting a tmpfs on " + at_.string() + " failed: " + std::strerror(errno);
  }
}

ScratchMount::~ScratchMount() {
  // MNT_DETACH unmounts lazily, so files still open on the mount do not make the unmount fail.
  if (mounted()) ::umount2(at_.c_str(), MNT_DETACH);
}

#endif

}  // namespace vd::test
