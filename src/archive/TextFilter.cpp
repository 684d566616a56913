#include "archive/TextFilter.h"

#include <array>

#include "archive/BlockFormat.h"
#include "archive/FilterOutput.h"
#include "archive/TextTables.h"

namespace vd {

namespace {
// What each byte expands to, laid out for one fixed-size copy: a code byte's letter group, any
// other byte itself.
struct Expansion {
  std::array<std::uint8_t, FilterOutput::kShortRun> bytes;
  std::uint8_t length;
};

constexpr std::array<Expansion, 256> BuildExpansions() {
  std::array<Expansion, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    if (WordTable[b].empty()) {
      table[b] = {{static_cast<std::uint8_t>(b), 0, 0, 0}, 1};
      continue;
    }
    for (std::size_t k = 0; k < WordTable[b].size(); ++k)
      table[b].bytes[k] = static_cast<std::uint8_t>(WordTable[b][k]);
    table[b].length = static_cast<std::uint8_t>(WordTable[b].size());
  }
  return table;
}
constexpr std::array<Expansion, 256> Expansions = BuildExpansions();

// Each byte's capital in one text mode, worked out once per block rather than per letter.
std::array<std::uint8_t, 256> CapitalTable(unsigned mode) {
  std::array<std::uint8_t, 256> table;
  for (unsigned b = 0; b < 256; ++b) table[b] = CapitalOf(static_cast<std::uint8_t>(b), mode);
  return table;
}
}  // namespace

std::size_t ExpandWords(std::span<std::uint8_t> buffer, std::size_t length) {
  static_assert(sizeof(Expansion::bytes) >= texttables::kFourLetterGroups[0].size());
  FilterOutput out(buffer, length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = buffer[i];
    if (b == kWordEscape) {
      // An escape at the very end has nothing to protect; it yields nothing.
      if (++i < length) out.put(buffer[i]);
    } else {
      out.putShort(Expansions[b].bytes.data(), Expansions[b].length);
    }
  }
  return out.moveToStart();
}

std::size_t RestoreCase(std::span<std::uint8_t> buffer, std::size_t length, unsigned mode) {
  const std::array<std::uint8_t, 256> capitals = CapitalTable(mode);
  FilterOutput out(buffer, length);
  std::uint8_t state = 0;
  unsigned count = 0;
  // The three marks are neighbours, so one comparison tells a mark from the rest.
  static_assert(kCapitalFirst == kCaseEscape + 1 && kCapitalWord == kCaseEscape + 2);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = buffer[i];
    if (static_cast<unsigned>(b - kCaseEscape) <= kCapitalWord - kCaseEscape) {
      if (b != kCaseEscape) {
        state = b;
        count = 0;
      } else if (++i < length) {
        out.put(buffer[i]);
      }
    } else if (state == 0) {
      // Outside a capitalised word every other byte stands for itself, delimiter or not.
      out.put(b);
    } else if (DelimiterSet[b]) {
      out.put(b);
      state = 0;
    } else {
      ++count;
      const bool capital = state == kCapitalWord || (state == kCapitalFirst && count == 1);
      out.put(capital ? capitals[b] : b);
    }
  }
  return out.moveToStart();
}

std::size_t DropLineStartSpaces(std::span<std::uint8_t> buffer, std::size_t length) {
  FilterOutput out(buffer, length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = buffer[i];
    out.put(b);
    if ((b == '\r' || b == '\n') && i + 1 < length && buffer[i + 1] == ' ') ++i;
  }
  return out.moveToStart();
}

std::size_t TextFilter(std::span<std::uint8_t> buffer, std::size_t length, std::uint8_t blockType) {
  const unsigned mode = TextMode(blockType);
  if (mode == 1) length = ExpandWords(buffer, length);
  length = RestoreCase(buffer, length, mode);
  if (blockType & kTextLineStartSpaces) length = DropLineStartSpaces(buffer, length);
  return length;
}

}  // namespace vd
