// Whole files in and out, and a folder of a test's own that is gone again afterwards.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/Bytes.h"

namespace vd::test {

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);
Bytes ReadFile(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
// Every directory ("d name/") and file ("f name size") below root, sorted; "/" between parts.
std::vector<std::string> Tree(const std::filesystem::path& root);

// A fresh folder under the system's temporary folder, made under a unique name (never a fixed one
// that another run or user could have placed), removed with everything in it by the destructor,
// read-only parts included.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix = "vd-test");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a text file at `relative` inside, with the folders above it.
  void Write(const std::filesystem::path& relative, std::string_view contents) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vd::test
