// Whole-file reads and writes for the tool. Writes go to a temporary name beside the target and are
// renamed over it, so an interrupted run never leaves a half-written file under the real name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "directory/FileImage.h"

namespace vd::dialumdb {

// Throws std::runtime_error naming the path when the file cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);
std::string ReadTextFile(const std::filesystem::path& path);
// The same, as the directory's loaders take a database file.
FileImage ReadFileImage(const std::filesystem::path& path);

// A set of files that belong together: all are written under temporary names first and renamed
// only when every one was written, so that a failure leaves the old set in place.
struct FileToWrite {
  std::filesystem::path path;
  std::string contents;
};
void WriteFilesTogether(const std::vector<FileToWrite>& files);

// Throws std::runtime_error naming the path when the file cannot be written.
void WriteWholeFile(const std::filesystem::path& path, const void* data, std::size_t size);
inline void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
  WriteWholeFile(path, b.data(), b.size());
}
inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  WriteWholeFile(path, text.data(), text.size());
}

}  // namespace vd::dialumdb
