#include "archive/TextFilter.h"

#include "archive/BlockFormat.h"
#include "archive/FilterOutput.h"
#include "archive/TextTables.h"

namespace vd {

std::size_t ExpandWords(std::span<std::uint8_t> buffer, std::size_t length) {
  FilterOutput out(buffer, length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = buffer[i];
    if (b == kWordEscape) {
      // An escape at the very end has nothing to protect; it yields nothing.
      if (++i < length) out.put(buffer[i]);
    } else if (!WordTable[b].empty()) {
      for (char c : WordTable[b]) out.put(static_cast<std::uint8_t>(c));
    } else {
      out.put(b);
    }
  }
  return out.moveToStart();
}

std::size_t RestoreCase(std::span<std::uint8_t> buffer, std::size_t length, unsigned mode) {
  FilterOutput out(buffer, length);
  std::uint8_t state = 0;
  unsigned count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = buffer[i];
    if (b == kCaseEscape) {
      if (++i < length) out.put(buffer[i]);
    } else if (b == kCapitalFirst || b == kCapitalWord) {
      state = b;
      count = 0;
    } else if (DelimiterSet[b]) {
      out.put(b);
      state = 0;
    } else {
      ++count;
      const bool capital = state == kCapitalWord || (state == kCapitalFirst && count == 1);
      out.put(capital ? CapitalOf(b, mode) : b);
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
