#include "payload/PayloadEmbedding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveShift.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& file) {
  throw EmbedError(what + " " + file.string());
}

std::vector<std::uint8_t> ReadProgram(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot open", file);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) Fail("cannot read", file);
  return bytes;
}

// True when the last payloadSize bytes unscramble to an intact archive. A chance match of the
// four-byte checksum is one in four thousand million.
bool EndsWithIntactPayload(std::span<const std::uint8_t> program, std::size_t payloadSize) {
  if (program.size() < payloadSize) return false;
  std::vector<std::uint8_t> tail(program.end() - static_cast<std::ptrdiff_t>(payloadSize),
                                 program.end());
  try {
    UnscramblePayload(tail);
    return true;
  } catch (const PayloadError&) {
    return false;
  }
}

// The new program, written beside the old one under a name nobody can predict, with the old
// one's permissions. Removed again unless it is kept.
class SiblingFile {
 public:
  explicit SiblingFile(const fs::path& target) {
    std::string pattern = target.string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) Fail("cannot create a file beside", target);
    path_ = pattern;
    fd_ = fd;
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) fchmod(fd_, status.st_mode & 07777);
  }
  ~SiblingFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) fs::remove(path_);
  }
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  void write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done <= 0) Fail("cannot write", path_);
      bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
  }
  void finish() {
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) Fail("cannot write", path_);
  }
  void replace(const fs::path& target) {
    std::error_code error;
    fs::rename(path_, target, error);
    if (error) Fail("cannot replace", target);
    kept_ = true;
  }
  const fs::path& path() const noexcept { return path_; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> PadArchive(std::span<const std::uint8_t> archive,
                                                    std::size_t archiveSize) {
  if (archive.size() > archiveSize) return std::nullopt;
  const std::size_t padding = archiveSize - archive.size();
  std::optional<std::vector<std::uint8_t>> shifted =
      ShiftArchive(archive, static_cast<std::int64_t>(padding));
  if (!shifted) throw EmbedError("the archive's directory cannot be read");
  std::vector<std::uint8_t> padded(padding, 0);
  padded.insert(padded.end(), shifted->begin(), shifted->end());
  return padded;
}

std::vector<std::uint8_t> UnpadArchive(std::span<const std::uint8_t> archive) {
  const auto start = std::find_if(archive.begin(), archive.end(), [](auto b) { return b != 0; });
  const auto padding = static_cast<std::size_t>(start - archive.begin());
  if (padding != 0) {
    if (auto moved = ShiftArchive(archive.subspan(padding), -static_cast<std::int64_t>(padding))) {
      return std::move(*moved);
    }
  }
  return {archive.begin(), archive.end()};
}

EmbedResult EmbedPayload(const fs::path& executable, std::span<const std::uint8_t> archive) {
  const std::vector<std::uint8_t> program = ReadProgram(executable);
  const std::optional<std::size_t> expected = FindArchiveSizeMark(program);
  if (!expected) {
    throw EmbedError(executable.string() +
                     " does not say what archive size it reads: it was not built to carry a "
                     "directory");
  }
  const std::optional<std::vector<std::uint8_t>> padded = PadArchive(archive, *expected);
  if (!padded) {
    throw EmbedError("the archive has " + std::to_string(archive.size()) + " bytes, but " +
                     executable.string() + " was built for an archive of at most " +
                     std::to_string(*expected) +
                     " bytes; build the program with this town instead (put its tables into "
                     "data/town and run make); the program was left as it was");
  }

  EmbedResult result;
  result.archiveSize = *expected;
  result.padding = *expected - archive.size();
  const std::vector<std::uint8_t> payload = ScramblePayload(*padded);
  std::span<const std::uint8_t> body(program);
  if (EndsWithIntactPayload(program, payload.size())) {
    body = body.first(program.size() - payload.size());
    result.outcome = EmbedOutcome::Replaced;
  }

  SiblingFile next(executable);
  next.write(body);
  next.write(payload);
  next.finish();
  try {
    LoadDatabase(next.path(), *expected);
  } catch (const std::exception& error) {
    throw EmbedError("the program would not load this archive (" + std::string(error.what()) +
                     "); the program was left as it was");
  }
  next.replace(executable);
  return result;
}

}  // namespace vd
