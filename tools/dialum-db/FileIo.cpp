/*
 * Reads whole files into memory and writes one or more files so that no target is touched until
 * every new content has been written. Each write first goes to a sibling whose name has .tmp
 * appended. Only when all of those temporaries are written and flushed are they renamed over their
 * targets, in order. Any failure throws std::runtime_error naming the action, the path and the
 * system's error text.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vd::dialumdb {
namespace {

[[noreturn]] void Fail(const char* action, const std::filesystem::path& path) {
  throw std::runtime_error(std::string("cannot ") + action + " " + path.string() + ": " +
                           std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("open", path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Only bad() counts as a failure, because reaching the end of the file sets eofbit and failbit
  // as a matter of course.
  if (in.bad()) Fail("read", path);
  return bytes;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

std::filesystem::path TemporaryName(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  // The suffix is appended rather than replacing the extension, so a.db and a.idx get the distinct
  // temporaries a.db.tmp and a.idx.tmp.
  temporary += ".tmp";
  return temporary;
}

void WriteTemporary(const std::filesystem::path& temporary, const void* data, std::size_t size) {
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) Fail("create", temporary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Flushing before the check makes a write error still held in the buffer show up here, not when
  // the stream closes unchecked.
  out.flush();
  if (!out) Fail("write", temporary);
}

void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

void WriteFilesTogether(const std::vector<FileToWrite>& files) {
  std::size_t written = 0;
  try {
    for (; written < files.size(); ++written) {
      const FileToWrite& file = files[written];
      WriteTemporary(TemporaryName(file.path), file.contents.data(), file.contents.size());
    }
  } catch (...) {
    // When a write throws, written is the index of the file that failed, so i <= written also
    // removes that file's partly written temporary.
    for (std::size_t i = 0; i <= written && i < files.size(); ++i) {
      RemoveQuietly(TemporaryName(files[i].path));
    }
    throw;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code error;
    std::filesystem::rename(TemporaryName(files[i].path), files[i].path, error);
    if (error) {
      // Files before i already have their new contents; only the temporaries that were not yet
      // renamed are removed.
      for (std::size_t j = i; j < files.size(); ++j) RemoveQuietly(TemporaryName(files[j].path));
      throw std::runtime_error("cannot write " + files[i].path.string() + ": " + error.message());
    }
  }
}

void WriteWholeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  WriteFilesTogether({{path, std::string(bytes, bytes + size)}});
}

}  // namespace vd::dialumdb
