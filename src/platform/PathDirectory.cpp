// What a file system offers when it has no handles of its own (the in-memory files of the tests
// and fuzzers): every step goes by path through its other services. The machine's own file system
// replaces all of this with calls that hold the directories open.
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

// Writes straight at the final name, so there is nothing to rename: preparing and committing are
// one step, and prepared_ makes every later call succeed without touching the file again.
class PathPendingFile final : public PendingFile {
 public:
  PathPendingFile(FileSystem& files, fs::path path, std::unique_ptr<InPlaceOutputFile> out)
      : files_(files), path_(std::move(path)), out_(std::move(out)) {}

  bool write(const std::uint8_t* data, std::size_t size) override {
    return out_->write(data, size);
  }
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    return out_->writeAt(offset, data, size);
  }
  std::error_code lastError() const override { return out_->lastError(); }

  // The stream is closed before the stamp is applied, since data still flushed on closing would
  // move the modification time set here.
  bool prepare(const FileStamp& stamp) override {
    if (prepared_) return true;
    if (!out_->close()) return false;
    if (stamp.modified) files_.setModificationTime(path_, *stamp.modified);
    files_.setReadOnly(path_, stamp.readOnly);
    prepared_ = true;
    return true;
  }
  bool commit(const FileStamp& stamp) override { return prepare(stamp); }

 private:
  FileSystem& files_;
  fs::path path_;
  std::unique_ptr<InPlaceOutputFile> out_;
  bool prepared_ = false;
};

// Holds no handle, only its path: each call joins the entry's UTF-8 name to it and asks the file
// system afresh.
class PathDirectory final : public DirectoryHandle {
 public:
  PathDirectory(FileSystem& files, fs::path path) : files_(files), path_(std::move(path)) {}

  PathKind kindOf(const std::string& name) override {
    return files_.kindOf(path_ / PathFromUtf8(name));
  }

  std::unique_ptr<DirectoryHandle> openSubdirectory(const std::string& name, bool create,
                                                    std::error_code& error) override {
    const fs::path path = path_ / PathFromUtf8(name);
    // A missing entry is made only when `create` is set; if that fails the kind stays Missing and
    // the caller gets no_such_file_or_directory. A link gives the loop error, and anything else
    // not_a_directory.
    PathKind kind = files_.kindOf(path);
    if (kind == PathKind::Missing && create && files_.createDirectory(path)) {
      kind = PathKind::Directory;
    }
    switch (kind) {
      case PathKind::Directory:
        return std::make_unique<PathDirectory>(files_, path);
      case PathKind::Missing:
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return nullptr;
      case PathKind::SymbolicLink:
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return nullptr;
      default:
        error = std::make_error_code(std::errc::not_a_directory);
        return nullptr;
    }
  }

  std::unique_ptr<PendingFile> createFile(const std::string& name,
                                          std::error_code& error) override {
    const fs::path path = path_ / PathFromUtf8(name);
    std::unique_ptr<InPlaceOutputFile> out = files_.createForWriting(path);
    // The file system gives no reason for a failed creation, so each one is reported as an I/O
    // error.
    if (!out) {
      error = std::make_error_code(std::errc::io_error);
      return nullptr;
    }
    return std::make_unique<PathPendingFile>(files_, path, std::move(out));
  }

  bool setModificationTime(std::int64_t seconds, std::error_code& error) override {
    if (files_.setModificationTime(path_, seconds)) return true;
    error = std::make_error_code(std::errc::io_error);
    return false;
  }

 private:
  FileSystem& files_;
  fs::path path_;
};

// Makes `path` and its missing parents, outermost first: for a/b/c where only a exists, the
// recursion stops at a, then makes a/b and a/b/c. The parent != path test ends the climb at a
// root, whose parent is itself.
bool MakeDirectories(FileSystem& files, const fs::path& path) {
  if (path.empty() || files.isDirectory(path)) return true;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path && !MakeDirectories(files, parent)) return false;
  // A directory that appears between the check and the creation still counts as made.
  return files.createDirectory(path) || files.isDirectory(path);
}

}  // namespace

// A path that isDirectory does not report as a directory is classified without following links,
// and a link there, dangling or not, counts as a file.
PathKind FileSystem::kindAfterLinks(const fs::path& path) {
  if (isDirectory(path)) return PathKind::Directory;
  const PathKind kind = kindOf(path);
  return kind == PathKind::SymbolicLink ? PathKind::File : kind;
}

std::unique_ptr<DirectoryHandle> FileSystem::openDirectory(const fs::path& path, bool create,
                                                           std::error_code& error) {
  // With `create`, missing parents are made too and failure is an I/O error; without it, a missing
  // path and a non-directory both give not_a_directory.
  if (create ? !MakeDirectories(*this, path) : !isDirectory(path)) {
    error = std::make_error_code(create ? std::errc::io_error : std::errc::not_a_directory);
    return nullptr;
  }
  return std::make_unique<PathDirectory>(*this, path);
}

// These file systems report no figure, so the space is unknown.
std::optional<std::uint64_t> FileSystem::availableSpace(const fs::path&) {
  return std::nullopt;
}

}  // namespace vd
