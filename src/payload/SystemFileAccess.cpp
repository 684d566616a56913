/*
 * Serves FileAccess through C stdio: one shared, stateless SystemFiles opens files (wide paths on
 * Windows) and hands reading to StdioReadableFile, which seeks with 64-bit offsets and reads exact
 * spans. Whole-file writes fail when either fwrite or fclose fails, and allocation turns running
 * out of memory into false instead of an exception.
 */
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "payload/FileAccess.h"

namespace vd {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  // _wfopen takes a wide mode string; the ASCII modes used here ("rb", "wb") widen one char at a
  // time.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return FilePtr(_wfopen(path.c_str(), wideMode.c_str()));
#else
  return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

bool SeekTo(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
  // The 64-bit seeks reach offsets past 2 GiB where long has only 32 bits.
  return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

class StdioReadableFile final : public ReadableFile {
 public:
  explicit StdioReadableFile(FilePtr file) : file_(std::move(file)) {}

  // Leaves the position at the end of the file; readExactly always seeks before it reads, so the
  // calls may come in any order. -1 when the seek fails.
  std::int64_t length() override {
#ifdef _WIN32
    if (_fseeki64(file_.get(), 0, SEEK_END) != 0) return -1;
    return _ftelli64(file_.get());
#else
    if (fseeko(file_.get(), 0, SEEK_END) != 0) return -1;
    return ftello(file_.get());
#endif
  }

  bool readExactly(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (!SeekTo(file_.get(), offset)) return false;
    // A short read, at the end of the file or on an error, gives false; an empty span reads
    // nothing and succeeds.
    return std::fread(out.data(), 1, out.size(), file_.get()) == out.size();
  }

 private:
  FilePtr file_;
};

class SystemFiles final : public FileAccess {
 public:
  std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& path) override {
    FilePtr file = OpenFile(path, "rb");
    if (!file) return nullptr;
    return std::make_unique<StdioReadableFile>(std::move(file));
  }

  bool writeWholeFile(const std::filesystem::path& path,
                      std::span<const std::uint8_t> bytes) override {
    FilePtr file = OpenFile(path, "wb");
    if (!file) return false;
    // The write result is kept rather than returned at once, so the stream is still closed below;
    // release() keeps the deleter from closing it a second time.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // A full disk often shows only when the buffer is flushed.
    return std::fclose(file.release()) == 0 && written;
  }

  void removeFile(const std::filesystem::path& path) noexcept override {
    std::error_code ignored;
    // The error_code overload keeps a missing file or a failed removal silent, as noexcept
    // requires.
    std::filesystem::remove(path, ignored);
  }

  // resize throws bad_alloc when memory runs out and length_error beyond max_size; both become
  // false.
  bool allocate(std::vector<std::uint8_t>& block, std::size_t size) noexcept override {
    try {
      block.resize(size);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
  }
};

}  // namespace

FileAccess& SystemFileAccess() {
  // Stateless, so one shared instance is no mutable global.
  static SystemFiles files;
  return files;
}

}  // namespace vd
