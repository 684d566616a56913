// A file system that hands every basic call on to another one. Wrappers that watch or change a
// few calls (counting the bytes read, failing on purpose in a test) derive from it and override
// only those. The safe ways in (openInput, kindAfterLinks, openDirectory, availableSpace) are not
// forwarded: they keep FileSystem's own versions, built on the calls here, so that a wrapper's
// overrides reach them too. A wrapper that wants the target's own safe ways forwards them itself.
#pragma once

#include "platform/FileSystem.h"

namespace vd {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  std::unique_ptr<InputFile> openForReading(const std::filesystem::path& path) override {
    return target_.openForReading(path);
  }
  std::unique_ptr<OutputFile> createForWriting(const std::filesystem::path& path) override {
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

 protected:
  FileSystem& target() noexcept { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace vd
