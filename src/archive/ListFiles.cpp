#include "archive/ListFiles.h"

#include <cstdint>
#include <memory>
#include <system_error>

#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "common/Utf8.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

namespace {

// Lists name other lists; a list that names itself, however indirectly, would never end.
constexpr std::size_t kMaxListDepth = 16;
// A list of every entry of a large archive stays far below both; lists that name each other ten
// times at each of fifteen levels do not.
constexpr std::uint64_t kMaxListFileBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxExpandedLines = 1'000'000;

// Opened like every input: the kind is decided on the open file, so a FIFO or a device given as a
// list (/dev/zero) is refused at once instead of hanging or filling memory.
std::string ReadListFile(FileSystem& files, const fs::path& path) {
  std::error_code error;
  const std::unique_ptr<InputFile> in = files.openInput(path, error);
  if (!in) {
    throw ListFileError("cannot open the list file " + PathForTerminal(path) + ": " +
                        error.message());
  }
  if (in->size() > kMaxListFileBytes) {
    throw ListFileError("the list file " + PathForTerminal(path) + " has more than " +
                        std::to_string(kMaxListFileBytes) + " bytes");
  }
  std::string bytes(static_cast<std::size_t>(in->size()), '\0');
  if (in->readAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()) != bytes.size()) {
    const std::error_code why = in->lastError();
    throw ListFileError("cannot read the list file " + PathForTerminal(path) +
                        (why ? ": " + why.message() : std::string()));
  }
  return bytes;
}

class Expander {
 public:
  Expander(FileSystem& files, const std::function<void(const std::string&)>& pattern)
      : files_(files), pattern_(pattern) {}

  void add(const std::string& text, std::size_t depth) {
    if (++lines_ > kMaxExpandedLines) {
      throw ListFileError("the list files name more than " + std::to_string(kMaxExpandedLines) +
                          " patterns in all (do lists name each other over and over?)");
    }
    if (!text.empty() && text.front() == '@') {
      addList(PathFromUtf8(text.substr(1)), depth);
      return;
    }
    pattern_(text);
  }

 private:
  void addList(const fs::path& path, std::size_t depth) {
    if (depth >= kMaxListDepth) {
      throw ListFileError("the list file " + PathForTerminal(path) + " is nested more than " +
                          std::to_string(kMaxListDepth) + " deep (does a list name itself?)");
    }
    for (const std::string& line : ListFileLines(ReadListFile(files_, path))) {
      add(line, depth + 1);
    }
  }

  FileSystem& files_;
  const std::function<void(const std::string&)>& pattern_;
  std::size_t lines_ = 0;
};

}  // namespace

ListFileError::ListFileError(const std::string& text)
    : UserFacingError(text, MessageStyle{"Error", MessageIcon::Error, false}) {}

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

void ExpandListFiles(std::span<const std::string> given, FileSystem& files,
                     const std::function<void(const std::string&)>& pattern) {
  Expander expander(files, pattern);
  for (const std::string& text : given) expander.add(text, 0);
}

}  // namespace vd
