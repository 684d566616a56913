// Small file helpers shared by the loading tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace vd::testing {

using Bytes = std::vector<std::uint8_t>;

// Truncates any existing file. A failure to open or write is not reported.
inline void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// istreambuf_iterator reads raw bytes without skipping whitespace; a file that cannot be opened
// gives an empty vector.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each char of the text becomes one byte, with no terminator added.
inline Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Joins the parts in the order given into one new vector.
inline Bytes Concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
  Bytes out;
  for (auto part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace vd::testing
