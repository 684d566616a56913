/*
 * Supplies the machine's file system on POSIX. Services that hold descriptors (opening inputs and
 * directories, free space, creating outputs) go to the posix functions. The remaining path-based
 * queries and changes go through std::filesystem with error codes, so failures come back as false
 * or Missing rather than exceptions. Outputs are stdio streams wrapped so that writes, rewrites at
 * an offset and a checked close report failure as false.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/PosixFiles.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

// Owns the stdio stream until close(); after that file_ is null, so every further write fails and
// the destructor does not close it twice.
class StdOutputFile final : public InPlaceOutputFile {
 public:
  explicit StdOutputFile(std::FILE* file) : file_(file) {}
  ~StdOutputFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  StdOutputFile(const StdOutputFile&) = delete;
  StdOutputFile& operator=(const StdOutputFile&) = delete;

  bool write(const std::uint8_t* data, std::size_t size) override {
    if (file_ == nullptr) return false;
    return size == 0 || std::fwrite(data, 1, size, file_) == size;  // empty spans carry no pointer
  }

  // Rewrites bytes at `offset`, then seeks back to the end so the next write() appends: in a
  // 100-byte file, writeAt(10, ...) leaves the position at 100.
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    if (file_ == nullptr || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
      return false;
    }
    const bool ok = std::fwrite(data, 1, size, file_) == size;
    return std::fseek(file_, 0, SEEK_END) == 0 && ok;
  }

  bool close() override {
    if (file_ == nullptr) return false;
    // Buffered data is flushed and the stream's error flag read before closing, so a write that
    // failed earlier inside the buffer still makes close() return false.
    const bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
  }

 private:
  std::FILE* file_;
};

class StdFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> openInput(const fs::path& path, std::error_code& error) override {
    return posix::OpenInput(path, error);
  }
  PathKind kindAfterLinks(const fs::path& path) override { return posix::KindAfterLinks(path); }
  std::unique_ptr<DirectoryHandle> openDirectory(const fs::path& path, bool create,
                                                 std::error_code& error) override {
    return posix::OpenDirectory(path, create, error);
  }
  std::optional<std::uint64_t> availableSpace(const fs::path& path) override {
    return posix::AvailableSpace(path);
  }

  std::unique_ptr<InPlaceOutputFile> createForWriting(const fs::path& path) override {
    // A link or a FIFO planted at the name is refused, not written through or waited on.
    std::FILE* file = posix::OpenForWriting(path);
    if (file == nullptr) return nullptr;
    return std::make_unique<StdOutputFile>(file);
  }

  // Links are not followed; any error reading the status counts as Missing, and FIFOs, sockets and
  // devices are Other.
  PathKind kindOf(const fs::path& path) override {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return PathKind::Missing;
    switch (status.type()) {
      case fs::file_type::not_found:
        return PathKind::Missing;
      case fs::file_type::directory:
        return PathKind::Directory;
      case fs::file_type::regular:
        return PathKind::File;
      case fs::file_type::symlink:
        return PathKind::SymbolicLink;
      default:
        return PathKind::Other;
    }
  }

  bool isDirectory(const fs::path& path) override {
    std::error_code ec;
    return fs::is_directory(path, ec);
  }

  // An existing directory gives false, since create_directory reports only whether it made one.
  bool createDirectory(const fs::path& path) override {
    std::error_code ec;
    return fs::create_directory(path, ec) && !ec;
  }

  // Names only, sorted by their native bytes so the order does not depend on the directory's own:
  // B comes before a. On any error `ok` stays false, with whatever names were gathered so far.
  DirectoryListing listDirectory(const fs::path& path) override {
    DirectoryListing listing;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return listing;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) return listing;
      listing.names.push_back(it->path().filename());
    }
    if (ec) return listing;
    std::sort(listing.names.begin(), listing.names.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    listing.ok = true;
    return listing;
  }

  bool remove(const fs::path& path) override {
    std::error_code ec;
    return fs::remove(path, ec);
  }

  // Either path missing is an error, which gives false.
  bool sameFile(const fs::path& a, const fs::path& b) override {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
  }

  // Rounds toward earlier times: a stamp 1.5 seconds before the epoch gives -2.
  bool modificationTime(const fs::path& path, std::int64_t& seconds) override {
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(path, ec);
    if (ec) return false;
    const auto system = std::chrono::file_clock::to_sys(stamp);
    seconds = std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
    return true;
  }

  bool setModificationTime(const fs::path& path, std::int64_t seconds) override {
    // Whole seconds only; the sub-second part of the stamp becomes zero.
    const std::chrono::sys_seconds system{std::chrono::seconds{seconds}};
    std::error_code ec;
    fs::last_write_time(path, std::chrono::file_clock::from_sys(system), ec);
    return !ec;
  }

  // Follows links and looks only at the owner's write bit, whoever the process runs as.
  bool isWritable(const fs::path& path) override {
    std::error_code ec;
    const fs::perms perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) != fs::perms::none;
  }

  // Read-only takes write away from owner, group and others; undoing it gives it back to the owner
  // only, so 0664 becomes 0444 and then 0644.
  bool setReadOnly(const fs::path& path, bool readOnly) override {
    std::error_code ec;
    if (readOnly) {
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, ec);
    } else {
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return !ec;
  }
};

}  // namespace

// One instance for the whole program, built on its first use.
FileSystem& LocalFileSystem() {
  static StdFileSystem instance;
  return instance;
}

}  // namespace vd
