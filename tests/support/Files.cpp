/*
 * Small file helpers for tests: whole-file binary writes that throw on failure, whole-file reads,
 * a sorted listing of a folder tree, and a temporary folder made with mkdtemp whose destructor
 * first gives its owner full permissions on everything inside and then removes it all.
 */
#include "support/Files.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vd::test {
namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write covers a failed open as well as a failed write, so either one
  // throws.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, std::string_view text) {
  WriteFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A missing or unreadable file gives an empty result here and in ReadText, with no exception.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> lines;
  std::error_code ec;
  if (!fs::exists(root, ec)) return lines;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::u8string utf8 = item.path().lexically_relative(root).generic_u8string();
    const std::string name(utf8.begin(), utf8.end());
    if (item.is_directory()) {
      lines.push_back("d " + name + "/");
    } else {
      lines.push_back("f " + name + " " + std::to_string(item.file_size()));
    }
  }
  // Directory iteration order is unspecified, so the lines are sorted; "d sub/" comes before "f
  // a.txt 3" because d sorts before f.
  std::sort(lines.begin(), lines.end());
  return lines;
}

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the created folder's name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // Read-only files and directories are removable by their owner once their parent is writable.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != decltype(it)();
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // Errors land in ec, so the destructor never throws, even when removal fails.
  fs::remove_all(path_, ec);
}

void ScratchDirectory::Write(const fs::path& relative, std::string_view contents) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  WriteText(file, contents);
}

}  // namespace vd::test
