// A file system that hands every call on to another one. Wrappers that watch or change a few
// calls (counting the bytes read, failing on purpose in a test) derive from it and override only
// those. The safe ways in (openInput, kindAfterLinks, openDirectory, availableSpace) go to the
// target too, so no wrapper can lose them by forgetting one. A wrapper whose overrides of the
// basic calls must also reach those ways asks for FileSystem's own versions, built on the calls
// here, by name. Reading has one way in only, openInput, which a wrapper overrides itself.
#pragma once

#include "platform/FileSystem.h"

namespace vd {

// What a ForwardingFileSystem does with the safe ways in.
enum class SafeCalls {
  Forwarded,       // the target's own
  FromBasicCalls,  // FileSystem's versions, so that a wrapper's basic overrides reach them
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target, SafeCalls safe = SafeCalls::Forwarded)
      : target_(target), safe_(safe) {}

  std::unique_ptr<InPlaceOutputFile> createForWriting(const std::filesystem::path& path) override {
    return target_.createForWriting(path);
  }
  PathKind kindOf(const std::filesystem::path& path) override { return target_.kindOf(path); }
  bool isDirectory(const std::filesystem::path& path) override { return target_.isDirectory(path); }
  bool createDirectory(const std::filesystem::path& path) override {
    return target_.createDirectory(path);
  }
  DirectoryListing listDirectory(const std::filesystem::path& path) override {
    return target_.listDirectory(path);
  }
  bool remove(const std::filesystem::path& path) override { return target_.remove(path); }
  bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return target_.sameFile(a, b);
  }
  bool modificationTime(const std::filesystem::path& path, std::int64_t& seconds) override {
    return target_.modificationTime(path, seconds);
  }
  bool setModificationTime(const std::filesystem::path& path, std::int64_t seconds) override {
    return target_.setModificationTime(path, seconds);
  }
  bool isWritable(const std::filesystem::path& path) override { return target_.isWritable(path); }
  bool setReadOnly(const std::filesystem::path& path, bool readOnly) override {
    return target_.setReadOnly(path, readOnly);
  }

  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override {
    return target_.openInput(path, error);
  }
  PathKind kindAfterLinks(const std::filesystem::path& path) override {
    return forwarded() ? target_.kindAfterLinks(path) : FileSystem::kindAfterLinks(path);
  }
  std::unique_ptr<DirectoryHandle> openDirectory(const std::filesystem::path& path, bool create,
                                                 std::error_code& error) override {
    return forwarded() ? target_.openDirectory(path, create, error)
                       : FileSystem::openDirectory(path, create, error);
  }
  std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path) override {
    return forwarded() ? target_.availableSpace(path) : FileSystem::availableSpace(path);
  }

 protected:
  FileSystem& target() noexcept { return target_; }

 private:
  bool forwarded() const noexcept { return safe_ == SafeCalls::Forwarded; }

  FileSystem& target_;
  SafeCalls safe_;
};

}  // namespace vd
