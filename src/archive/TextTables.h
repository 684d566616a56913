// The letter groups that text sub-blocks replace with single code bytes, the bytes that end a word,
// and how each text mode forms a capital letter. Shared by the reverse filter and the writer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vd {

inline constexpr std::uint8_t kWordEscape = 0x04;
inline constexpr std::uint8_t kCaseEscape = 0x01;
inline constexpr std::uint8_t kCapitalFirst = 0x02;
inline constexpr std::uint8_t kCapitalWord = 0x03;

namespace texttables {
inline constexpr std::array<std::string_view, 51> kTwoLetterGroups = {
    "ai", "al", "an", "ar", "as", "at", "av", "ea", "ec", "ed", "ee", "en", "er",
    "et", "ic", "id", "il", "im", "in", "ir", "is", "it", "ld", "ll", "ly", "ol",
    "om", "on", "oo", "or", "ot", "ou", "ow", "sa", "sh", "ss", "st", "th", "to",
    "tr", "ul", "ur", "ch", "gh", "qu", "db", "dw", "dd", "if", "un", "//"};
inline constexpr std::array<std::string_view, 18> kFourLetterGroups = {
    "able", "been", "ight", "self", "have", "nder", "ound", "read", "from",
    "call", "case", "ward", "what", "with", "this", "ttle", "that", "ther"};
inline constexpr std::array<std::string_view, 29> kThreeLetterGroups = {
    "ead", "een", "ell", "end", "ess", "est", "had", "her", "his", "ich",
    "igh", "ing", "ith", "int", "ome", "our", "ous", "out", "the", "ght",
    "ard", "for", "rom", "ugh", "ver", "was", "mov", "jmp", "pop"};
inline constexpr std::uint8_t kTwoLetterFirst = 0x80;
inline constexpr std::uint8_t kFourLetterFirst = 0xCE;
inline constexpr std::uint8_t kThreeLetterFirst = 0xE0;

constexpr std::array<std::string_view, 256> BuildWordTable() {
  std::array<std::string_view, 256> table{};
  for (std::size_t i = 0; i < kTwoLetterGroups.size(); ++i)
    table[kTwoLetterFirst + i] = kTwoLetterGroups[i];
  for (std::size_t i = 0; i < kFourLetterGroups.size(); ++i)
    table[kFourLetterFirst + i] = kFourLetterGroups[i];
  for (std::size_t i = 0; i < kThreeLetterGroups.size(); ++i)
    table[kThreeLetterFirst + i] = kThreeLetterGroups[i];
  return table;
}

constexpr std::array<bool, 256> BuildDelimiterSet() {
  std::array<bool, 256> set{};
  for (char c : std::string_view("\t\r\n',.\";:!?() +=*/<>{}[]%-"))
    set[static_cast<std::uint8_t>(c)] = true;
  return set;
}
}  // namespace texttables

// Indexed by code byte; empty for bytes that stand for themselves.
inline constexpr std::array<std::string_view, 256> WordTable = texttables::BuildWordTable();

inline constexpr std::array<bool, 256> DelimiterSet = texttables::BuildDelimiterSet();

// Text mode 1..8, from the low three bits of the sub-block type.
inline constexpr unsigned TextMode(std::uint8_t blockType) {
  return (blockType & 7u) + 1;
}

// The capital a text mode makes of byte c. Modes 4 to 8 define none; they keep the byte, which is
// our choice for the capital codes the writer never gives them.
inline constexpr std::uint8_t CapitalOf(std::uint8_t c, unsigned mode) {
  switch (mode) {
    case 1:
    case 3:
      return static_cast<std::uint8_t>(c - 0x20);
    case 2:
      return static_cast<std::uint8_t>(c <= 0xAF ? c - 0x20 : c - 0x50);
    default:
      return c;
  }
}

}  // namespace vd
