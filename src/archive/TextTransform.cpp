/*
 * Writer's text transform in up to three passes, each into a new vector: a space after each line
 * end but the last byte, then capitals lowered behind 0x02 and 0x03 with 0x01 escaping literal
 * case codes, then in mode 1 letter groups packed into code bytes with 0x04 escaping literal ones.
 * TextFilter undoes them in reverse order with the same tables, so each pass must keep the exact
 * rules its counterpart reads.
 */
#include "archive/TextTransform.h"

#include <array>
#include <optional>
#include <string_view>

#include "archive/BlockFormat.h"
#include "archive/TextTables.h"

namespace vd {

namespace {

// The lower-case letter whose capital in `mode` is c, for the letters the mode is made for; other
// bytes (digits, punctuation, letters of other alphabets) are left alone so that the model sees
// them as they are.
std::optional<std::uint8_t> LowerOf(std::uint8_t c, unsigned mode) {
  // Inverts CapitalOf per mode: in mode 2, 0x85 lowers to 0xA5 (0xA5 - 0x20 = 0x85) and 0x95 to
  // 0xE5 (0xE5 - 0x50 = 0x95).
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 0x20);
  if (mode == 2 && c >= 0x80 && c <= 0x8F) return static_cast<std::uint8_t>(c + 0x20);
  if (mode == 2 && c >= 0x90 && c <= 0x9F) return static_cast<std::uint8_t>(c + 0x50);
  if (mode == 3 && c >= 0xC0 && c <= 0xDF) return static_cast<std::uint8_t>(c + 0x20);
  return std::nullopt;
}

bool IsCaseCode(std::uint8_t b) {
  return b == kCaseEscape || b == kCapitalFirst || b == kCapitalWord;
}

void PutPlain(std::vector<std::uint8_t>& out, std::uint8_t b) {
  if (IsCaseCode(b)) out.push_back(kCaseEscape);
  out.push_back(b);
}

// One word: a maximal run of bytes outside the delimiter set.
void LowerWord(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> word, unsigned mode) {
  // Needs two bytes or more, all with a lower form, since the filter capitalises every byte after
  // 0x03 up to the next delimiter: in mode 1 "WORLD" becomes 0x03 "world", while "Hello" becomes
  // 0x02 "hello".
  bool allCapitals = word.size() >= 2;
  for (std::uint8_t b : word) allCapitals = allCapitals && LowerOf(b, mode).has_value();
  if (allCapitals) {
    out.push_back(kCapitalWord);
    for (std::uint8_t b : word) out.push_back(*LowerOf(b, mode));
    return;
  }
  std::size_t i = 0;
  if (const auto lower = LowerOf(word[0], mode)) {
    out.push_back(kCapitalFirst);
    out.push_back(*lower);
    i = 1;
  }
  // The filter capitalises only the first byte after 0x02, so the rest go as they are, with case
  // codes escaped so they are not read as marks.
  for (; i < word.size(); ++i) PutPlain(out, word[i]);
}

bool IsWordCode(std::uint8_t b) {
  return b == kWordEscape || !WordTable[b].empty();
}

bool MatchesAt(std::span<const std::uint8_t> data, std::size_t i, std::string_view group) {
  if (i + group.size() > data.size()) return false;
  for (std::size_t k = 0; k < group.size(); ++k)
    if (data[i + k] != static_cast<std::uint8_t>(group[k])) return false;
  return true;
}

}  // namespace

// The filter drops one space after a CR or LF that is not the last byte, so one is added in
// exactly that case: "\n " becomes "\n  " and comes back intact.
std::vector<std::uint8_t> InsertLineStartSpaces(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + data.size() / 16);
  for (std::size_t i = 0; i < data.size(); ++i) {
    out.push_back(data[i]);
    if ((data[i] == '\r' || data[i] == '\n') && i + 1 < data.size()) out.push_back(' ');
  }
  return out;
}

std::vector<std::uint8_t> LowerCaseWithCodes(std::span<const std::uint8_t> data, unsigned mode) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + data.size() / 8);
  // Modes 4 to 8 lower nothing, yet the filter reads 0x01 to 0x03 as marks in every mode, so
  // literal case codes are still escaped.
  const bool hasCapitals = mode >= 1 && mode <= 3;
  std::size_t i = 0;
  while (i < data.size()) {
    if (DelimiterSet[data[i]]) {
      out.push_back(data[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < data.size() && !DelimiterSet[data[end]]) ++end;
    const auto word = data.subspan(i, end - i);
    if (hasCapitals) {
      LowerWord(out, word, mode);
    } else {
      for (std::uint8_t b : word) PutPlain(out, b);
    }
    i = end;
  }
  return out;
}

std::vector<std::uint8_t> CompressWords(std::span<const std::uint8_t> data) {
  // Candidate groups by their first letter, longest first, so that the scan tries few of them.
  std::array<std::vector<std::uint8_t>, 256> byFirst;
  // Longest groups are listed first, so the first match wins: "there" packs as the code of "ther"
  // followed by "e", not as the code of "the".
  for (unsigned length : {4u, 3u, 2u})
    for (unsigned code = 0; code < 256; ++code)
      if (WordTable[code].size() == length)
        byFirst[static_cast<std::uint8_t>(WordTable[code][0])].push_back(
            static_cast<std::uint8_t>(code));

  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  std::size_t i = 0;
  while (i < data.size()) {
    bool replaced = false;
    for (std::uint8_t code : byFirst[data[i]]) {
      if (MatchesAt(data, i, WordTable[code])) {
        out.push_back(code);
        i += WordTable[code].size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    // A literal code byte or escape would be expanded by the filter, so 0x04 precedes it; case
    // codes are not in the word table and pass through.
    if (IsWordCode(data[i])) out.push_back(kWordEscape);
    out.push_back(data[i++]);
  }
  return out;
}

std::vector<std::uint8_t> ForwardTextTransform(std::span<const std::uint8_t> data,
                                               std::uint8_t blockType) {
  const unsigned mode = TextMode(blockType);
  std::vector<std::uint8_t> spaced;
  if (blockType & kTextLineStartSpaces) {
    spaced = InsertLineStartSpaces(data);
    data = spaced;
  }
  std::vector<std::uint8_t> lowered = LowerCaseWithCodes(data, mode);
  // Only mode 1 packs groups, as the filter expands words only in mode 1.
  if (mode != 1) return lowered;
  return CompressWords(lowered);
}

}  // namespace vd
