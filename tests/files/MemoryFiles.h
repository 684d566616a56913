// Files held in memory, for running the archive reader and the loading sequence over many inputs
// quickly (the damage sweeps and the fuzz targets): no disk, nothing left behind, and every
// extracted file can be compared with what it should be.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "platform/FileSystem.h"

namespace vd::test {

// Files live in files_ under lexically normal paths, and created folders live in directories_
// without a trailing separator. The empty path and any root path count as folders without being
// stored. listDirectory always lists nothing, modification times are never known, and every
// attribute change reports success.
class MemoryFiles final : public FileSystem {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Any earlier content under the same normalised path is replaced, so "a/./b" and "a/b" name
    // one file.
    files_[path.lexically_normal()] = Bytes(bytes.begin(), bytes.end());
  }
  // The file's bytes, or null.
  const Bytes* find(const std::filesystem::path& path) const {
    const auto it = files_.find(path.lexically_normal());
    return it == files_.end() ? nullptr : &it->second;
  }
  const std::map<std::filesystem::path, Bytes>& files() const { return files_; }
  void clear() {
    files_.clear();
    directories_.clear();
  }

  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override {
    const Bytes* bytes = find(path);
    // Input copies the bytes, so a file opened for reading does not see later writes to the same
    // path.
    if (bytes != nullptr) return std::make_unique<Input>(*bytes);
    error = std::make_error_code(isDirectory(path) ? std::errc::is_a_directory
                                                   : std::errc::no_such_file_or_directory);
    return nullptr;
  }
  std::unique_ptr<InPlaceOutputFile> createForWriting(const std::filesystem::path& path) override {
    if (isDirectory(path)) return nullptr;
    // Creating an existing file empties it, and no check is made that the parent folder exists.
    // Output writes through a reference to this map entry, which stays valid while other files are
    // added but not after the path is removed or clear() is called.
    Bytes& target = files_[path.lexically_normal()];
    target.clear();
    return std::make_unique<Output>(target);
  }
  PathKind kindOf(const std::filesystem::path& path) override {
    if (isDirectory(path)) return PathKind::Directory;
    return find(path) != nullptr ? PathKind::File : PathKind::Missing;
  }
  bool isDirectory(const std::filesystem::path& path) override {
    const auto p = path.lexically_normal();
    // The root or empty path counts as a folder whether or not it was created; other paths count
    // only if createDirectory stored them.
    return p.empty() || p == p.root_path() || directories_.count(Trimmed(p)) != 0;
  }
  bool createDirectory(const std::filesystem::path& path) override {
    const auto p = Trimmed(path.lexically_normal());
    // Creation fails on a name already taken by a file or folder, or on a missing parent. A single
    // name such as "sub" has no parent path and is created directly.
    if (find(p) != nullptr || directories_.count(p) != 0) return false;
    if (p.has_parent_path() && !isDirectory(p.parent_path())) return false;
    directories_.insert(p);
    return true;
  }
  DirectoryListing listDirectory(const std::filesystem::path&) override { return {}; }
  bool remove(const std::filesystem::path& path) override {
    return files_.erase(path.lexically_normal()) != 0 ||
           directories_.erase(Trimmed(path.lexically_normal())) != 0;
  }
  bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    // Two paths match only when they normalise alike and name an existing file, so folders never
    // match.
    return a.lexically_normal() == b.lexically_normal() && find(a) != nullptr;
  }
  bool modificationTime(const std::filesystem::path&, std::int64_t&) override { return false; }
  bool setModificationTime(const std::filesystem::path&, std::int64_t) override { return true; }
  bool isWritable(const std::filesystem::path&) override { return true; }
  bool setReadOnly(const std::filesystem::path&, bool) override { return true; }

 private:
  static std::filesystem::path Trimmed(const std::filesystem::path& p) {
    // "sub/" has no filename and becomes "sub", which keeps "sub" and "sub/" as one key in
    // directories_.
    return p.has_filename() ? p : p.parent_path();
  }

  class Input final : public InputFile {
   public:
    explicit Input(const Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
      if (offset >= bytes_.size()) return 0;
      // Near the end this is a short read: with 10 bytes, readAt(8, out, 4) copies 2. An offset at
      // or past the end returns 0.
      const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
      std::memcpy(out, bytes_.data() + offset, n);
      return n;
    }

   private:
    Bytes bytes_;
  };

  class Output final : public InPlaceOutputFile {
   public:
    explicit Output(Bytes& target) : target_(target) {}
    bool write(const std::uint8_t* data, std::size_t size) override {
      target_.insert(target_.end(), data, data + size);
      return true;
    }
    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
      // writeAt only overwrites bytes already written and never extends the file. With 10 bytes,
      // an offset of 8 and a size of 4 is refused because 10 - 8 < 4. Writing the test as a
      // subtraction keeps offset + size from overflowing.
      if (offset > target_.size() || target_.size() - offset < size) return false;
      std::memcpy(target_.data() + offset, data, size);
      return true;
    }
    bool close() override { return true; }

   private:
    Bytes& target_;
  };

  std::map<std::filesystem::path, Bytes> files_;
  std::set<std::filesystem::path> directories_;
};

}  // namespace vd::test
