#include "Selection.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/Cp1251.h"
#include "common/MatchPattern.h"

namespace vd::ctxf {
namespace fs = std::filesystem;

namespace {

// Lists name other lists; a list that names itself, however indirectly, would never end.
constexpr std::size_t kMaxListDepth = 16;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (!IsContinuation(byte)) return false;
      code = code << 6 | (byte & 0x3Fu);
    }
    const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string ReadListFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ListFileError("cannot open the list file " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ListFileError("cannot read the list file " + path.string());
  return bytes;
}

class Expander {
 public:
  void add(const std::string& text, std::size_t depth) {
    if (!text.empty() && text.front() == '@') {
      addList(fs::path(text.substr(1)), depth);
      return;
    }
    const std::optional<std::string> cp1251 = Utf8ToCp1251(text);
    if (!cp1251) {
      throw PatternError("the pattern " + text + " cannot be written in Windows-1251");
    }
    patterns.push_back({text, PatternForms(*cp1251)});
  }

  std::vector<Pattern> patterns;

 private:
  void addList(const fs::path& path, std::size_t depth) {
    if (depth >= kMaxListDepth) {
      throw ListFileError("the list file " + path.string() + " is nested more than " +
                          std::to_string(kMaxListDepth) + " deep (does a list name itself?)");
    }
    for (const std::string& line : ListFileLines(ReadListFile(path))) add(line, depth + 1);
  }
};

}  // namespace

std::vector<std::string> PatternForms(std::string_view cp1251) {
  std::vector<std::string> forms{std::string(cp1251)};
  std::string backslashed(cp1251);
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  if (backslashed != forms.front()) forms.push_back(std::move(backslashed));
  return forms;
}

std::vector<std::string> ListFileLines(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string text;
  if (IsValidUtf8(bytes)) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    text = bytes;
  } else {
    text = Cp1251ToUtf8(bytes);
  }
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n') {
      line.push_back(c);
    } else if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<Pattern> ExpandSelection(std::span<const std::string> given) {
  Expander expander;
  for (const std::string& text : given) expander.add(text, 0);
  return std::move(expander.patterns);
}

std::vector<std::string> UnmatchedPatterns(std::span<const Pattern> patterns,
                                           std::span<const std::string> names) {
  std::vector<std::string> unmatched;
  for (const Pattern& pattern : patterns) {
    const bool matched = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return std::any_of(pattern.forms.begin(), pattern.forms.end(),
                         [&](const std::string& form) { return MatchPattern(name, form); });
    });
    if (!matched) unmatched.push_back(pattern.given);
  }
  return unmatched;
}

}  // namespace vd::ctxf
