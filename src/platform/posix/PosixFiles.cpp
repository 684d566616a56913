#include "platform/PosixFiles.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileProblems.h"
#include "platform/InterruptCleanup.h"
#include "platform/PendingNames.h"
#include "platform/SystemErrors.h"

namespace vd::posix {
namespace fs = std::filesystem;

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  // close() can report a write that failed late (a full disk over NFS); the caller wants to know.
  bool close() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

PathKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return PathKind::Directory;
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISLNK(mode)) return PathKind::SymbolicLink;
  return PathKind::Other;
}

class PosixInput final : public InputFile {
 public:
  PosixInput(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    std::size_t done = 0;
    error_.clear();
    while (done < size && offset + done < size_) {
      const ssize_t got =
          ::pread(fd_.get(), out + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = LastSystemError();
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }
  std::error_code lastError() const override { return error_; }

 private:
  Descriptor fd_;
  std::uint64_t size_;
  std::error_code error_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::error_code& error) {
  while (size != 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? LastSystemError() : std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// The rights a new file gets: what the umask leaves of 0666. Read from the kernel's account of
// the process, because asking umask() means changing it for a moment under every other thread.
mode_t NewFileRights() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// The replaced file's owner and group go to the new one where the system allows (root; the
// owner's own group changes). Rights that lend an owner's or group's power to whoever runs the
// file (setuid, setgid) never go to a file owned by someone else: they, and the sticky bit, are
// dropped when the owner or the group could not be kept.
mode_t RightsOfReplaced(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // The group alone, where the writer belongs to it; what is left is judged below.
    [[maybe_unused]] const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID | S_ISVTX);
  }
  return mode;
}

// Written through a buffer of our own: extraction hands over many small blocks. Made readable by
// its writer alone; it gets its final rights just before it takes its name.
class PosixPendingFile final : public PendingFile {
 public:
  PosixPendingFile(int directory, int fd, std::string temporary, std::string name)
      : directory_(directory), fd_(fd), temporary_(std::move(temporary)), name_(std::move(name)) {
    buffer_.reserve(kBufferSize);
    listed_ = ListForInterruptRemoval(directory_.get(), temporary_.c_str(), false);
  }
  ~PosixPendingFile() override {
    if (!committed_) {
      fd_.reset();
      ::unlinkat(directory_.get(), temporary_.c_str(), 0);
    }
    UnlistForInterruptRemoval(listed_);
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    if (!fd_.valid()) return fail(std::make_error_code(std::errc::bad_file_descriptor));
    if (buffer_.size() + size > kBufferSize && !flush()) return false;
    if (size >= kBufferSize) return WriteAll(fd_.get(), data, size, error_);
    buffer_.insert(buffer_.end(), data, data + size);
    return true;
  }

  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    if (!fd_.valid() || !flush()) return false;
    while (size != 0) {
      const ssize_t put = ::pwrite(fd_.get(), data, size, static_cast<off_t>(offset));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        return fail(put < 0 ? LastSystemError() : std::make_error_code(std::errc::io_error));
      data += put;
      offset += static_cast<std::uint64_t>(put);
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool prepare(const FileStamp& stamp) override {
    if (prepared_) return true;
    if (!fd_.valid()) return fail(std::make_error_code(std::errc::bad_file_descriptor));
    if (!flush()) return false;
    // Stamp and rights go on the open file: the name might already lead somewhere else. A date
    // that cannot be set fails the write, as a right that cannot be set does.
    if (stamp.modified) {
      const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(*stamp.modified), 0}};
      if (::futimens(fd_.get(), times) != 0) return fail(LastSystemError());
    }
    mode_t mode = NewFileRights();
    struct stat old {};
    if (stamp.keepReplaced &&
        ::fstatat(directory_.get(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
      mode = RightsOfReplaced(fd_.get(), old);
    }
    if (stamp.readOnly) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    if (stamp.executable) mode |= (mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
    if (::fchmod(fd_.get(), mode) != 0) return fail(LastSystemError());
    // A full disk that the page cache hid shows here, while the old file still has its name.
    if (stamp.keepReplaced && ::fsync(fd_.get()) != 0) return fail(LastSystemError());
    durable_ = stamp.keepReplaced;
    if (!fd_.close()) return fail(LastSystemError());
    prepared_ = true;
    return true;
  }

  bool commit(const FileStamp& stamp) override {
    if (!prepare(stamp)) return false;
    if (!(stamp.keepExisting ? renameNoReplace() : renameReplacing())) return false;
    committed_ = true;
    // The new name itself reaches the disk, so that a crash cannot bring the old file back.
    if (durable_) ::fsync(directory_.get());
    return true;
  }

  std::error_code lastError() const override { return error_; }
  std::string temporaryName() const override { return temporary_; }

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  bool renameReplacing() {
    if (::renameat(directory_.get(), temporary_.c_str(), directory_.get(), name_.c_str()) == 0) {
      return true;
    }
    return fail(LastSystemError());
  }

  // In one step, so that a file made at the name after it was checked is never replaced. A file
  // system without that rename gets a hard link, which fails the same way, and the temporary
  // name is then dropped.
  bool renameNoReplace() {
    const int dir = directory_.get();
    if (::renameat2(dir, temporary_.c_str(), dir, name_.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return fail(LastSystemError());
    if (::linkat(dir, temporary_.c_str(), dir, name_.c_str(), 0) != 0) {
      return fail(LastSystemError());
    }
    ::unlinkat(dir, temporary_.c_str(), 0);
    return true;
  }

  bool flush() {
    if (buffer_.empty()) return true;
    const bool ok = WriteAll(fd_.get(), buffer_.data(), buffer_.size(), error_);
    buffer_.clear();
    return ok;
  }
  bool fail(std::error_code error) {
    error_ = error;
    return false;
  }

  Descriptor directory_;
  Descriptor fd_;
  std::string temporary_;
  std::string name_;
  std::vector<std::uint8_t> buffer_;
  std::error_code error_;
  int listed_ = -1;
  bool prepared_ = false;
  bool durable_ = false;
  bool committed_ = false;
};

std::string RandomPendingName() {
  unsigned char random[kPendingRandomDigits / 2] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness the name is still unique: O_EXCL refuses anything there.
    const auto seed =
        static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock());
    std::memcpy(random, &seed, std::min(sizeof seed, sizeof random));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(kPendingPrefix);
  for (const unsigned char byte : random) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0x0F];
  }
  name += kPendingSuffix;
  return name;
}

class PosixDirectory final : public DirectoryHandle {
 public:
  explicit PosixDirectory(int fd) : fd_(fd) {}

  PathKind kindOf(const std::string& name) override {
    struct stat status {};
    if (::fstatat(fd_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return PathKind::Missing;
    }
    return KindOfMode(status.st_mode);
  }

  std::unique_ptr<DirectoryHandle> openSubdirectory(const std::string& name, bool create,
                                                    std::error_code& error) override {
    int fd = openChild(name);
    if (fd < 0 && errno == ENOENT && create) {
      if (::mkdirat(fd_.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = LastSystemError();
        return nullptr;
      }
      fd = openChild(name);
    }
    if (fd < 0) {
      error = LastSystemError();
      return nullptr;
    }
    return std::make_unique<PosixDirectory>(fd);
  }

  std::unique_ptr<PendingFile> createFile(const std::string& name,
                                          std::error_code& error) override {
    // A signal between the file's making and its listing would leave it behind.
    const InterruptsDeferred held;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temporary = RandomPendingName();
      const int fd = ::openat(fd_.get(), temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) break;
      const int directory = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
      if (directory < 0) {
        error = LastSystemError();
        ::close(fd);
        ::unlinkat(fd_.get(), temporary.c_str(), 0);
        return nullptr;
      }
      return std::make_unique<PosixPendingFile>(directory, fd, std::move(temporary), name);
    }
    error = LastSystemError();
    return nullptr;
  }

  bool setModificationTime(std::int64_t seconds, std::error_code& error) override {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    if (::futimens(fd_.get(), times) == 0) return true;
    error = LastSystemError();
    return false;
  }

 private:
  int openChild(const std::string& name) {
    return ::openat(fd_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  Descriptor fd_;
};

}  // namespace

std::FILE* OpenForWriting(const fs::path& path) {
  Descriptor fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat status {};
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ::ftruncate(fd.get(), 0) != 0) {
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd.get(), "wb");
  if (file != nullptr) fd.release();
  return file;
}

std::unique_ptr<InputFile> OpenInput(const fs::path& path, std::error_code& error) {
  // Non-blocking, so that a FIFO (also behind a link) cannot hold the open up; no terminal may
  // become ours by being opened.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    error = LastSystemError();
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    error = LastSystemError();
    return nullptr;
  }
  if (S_ISDIR(status.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = FileProblem::NotRegularFile;
    return nullptr;
  }
  return std::make_unique<PosixInput>(fd.release(), static_cast<std::uint64_t>(status.st_size));
}

PathKind KindAfterLinks(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return PathKind::Missing;
  return KindOfMode(status.st_mode);
}

std::unique_ptr<DirectoryHandle> OpenDirectory(const fs::path& path, bool create,
                                               std::error_code& error) {
  if (create) {
    // The reason a missing folder could not be made (a parent without write permission) is the
    // one to give, not the "No such file" of the open that follows.
    std::error_code made;
    fs::create_directories(path, made);
    if (made) {
      error = made;
      return nullptr;
    }
  }
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = LastSystemError();
    return nullptr;
  }
  return std::make_unique<PosixDirectory>(fd);
}

std::optional<std::uint64_t> AvailableSpace(const fs::path& path) {
  fs::path existing = path.empty() ? fs::path(".") : path;
  struct statvfs info {};
  while (::statvfs(existing.c_str(), &info) != 0) {
    if (errno != ENOENT) return std::nullopt;
    fs::path parent = existing.parent_path();
    if (parent.empty()) parent = ".";
    if (parent == existing) return std::nullopt;
    existing = std::move(parent);
  }
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace vd::posix
