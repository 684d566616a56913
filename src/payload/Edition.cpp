/*
 * Parses the edition text one line at a time. Blanks are trimmed from each line, comments and
 * lines without '=' are skipped, and the town and edition values are kept. The result is returned
 * only when both values pass Showable.
 */
#include "payload/Edition.h"

#include <algorithm>

#include "common/Utf8.h"

namespace vd {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool Showable(std::string_view value) {
  // Control bytes below 0x20 and DEL are refused. Bytes above 0x7F pass this check, because in
  // UTF-8 they are parts of multibyte characters and IsValidUtf8 has already judged them.
  return !value.empty() && value.size() <= kMaxEditionValueLength && IsValidUtf8(value) &&
         std::none_of(value.begin(), value.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

std::optional<Edition> ParseEdition(std::string_view text) {
  if (text.size() > kMaxEditionFileSize) return std::nullopt;
  std::optional<std::string_view> town;
  std::optional<std::string_view> number;
  while (!text.empty()) {
    // On a last line with no newline, find returns npos, and min clamps it to the text size.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    // end + 1 drops the newline. The min keeps the step within the text on a final line that has
    // no newline.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // A repeated key overwrites the earlier value, so the last occurrence in the text wins.
    if (key == "town") town = value;
    if (key == "edition") number = value;
  }
  if (!town || !number || !Showable(*town) || !Showable(*number)) return std::nullopt;
  return Edition{std::string(*town), std::string(*number)};
}

}  // namespace vd
