/*
 * Turns search-field text held in fixed PatternSlot arrays into wildcard patterns. SetPatternText
 * loads raw text, capped so that the stars a normaliser adds and the NUL still fit.
 * NormaliseQuery, KeepPhoneChars and NormaliseInitials then rewrite the slot in place, and
 * PatternText reads it back. Each write through WriteText is cut to PatternSlotSize - 1 bytes and
 * NUL-terminated.
 */
#include "directory/QueryNormalise.h"

#include <algorithm>
#include <cstring>

namespace vd {

namespace {

bool IsBlank(char c) noexcept {
  return c == ' ' || c == '\t';
}

void WriteText(PatternSlot& slot, std::string_view text) noexcept {
  // Leaves room for the NUL written after the text.
  const std::size_t n = std::min(text.size(), PatternSlotSize - 1);
  // memmove rather than memcpy, so the text may overlap the slot, as a view of the slot's own
  // bytes would.
  std::memmove(slot.data(), text.data(), n);
  slot[n] = '\0';
}

}  // namespace

void SetPatternText(PatternSlot& slot, std::string_view text) noexcept {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  WriteText(slot, text.substr(0, std::min(text.size(), MaxQueryLength)));
}

std::string_view PatternText(const PatternSlot& slot) noexcept {
  const void* end = std::memchr(slot.data(), '\0', slot.size());
  // If the slot has no NUL, all 256 bytes count as text.
  const std::size_t n =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - slot.data()) : slot.size();
  return {slot.data(), n};
}

void NormaliseQuery(PatternSlot& slot) noexcept {
  std::string_view text = PatternText(slot);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  const bool startAnchor = !text.empty() && text.front() == '&';
  const bool endAnchor = !text.empty() && text.back() == '&';

  // Built aside because the result can be longer than the text it replaces.
  std::array<char, PatternSlotSize + 2> out{};
  std::size_t n = 0;
  // With no anchors, "abc" becomes "*abc*". "&abc" becomes "abc*", and blank text becomes "**",
  // the no-condition pattern.
  if (!startAnchor) out[n++] = '*';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') continue;
    // Compares with the previous input byte, so "a**b" becomes "*a*b*".
    if (c == '*' && i > 0 && text[i - 1] == '*') continue;
    out[n++] = c;
  }
  if (!endAnchor) out[n++] = '*';
  WriteText(slot, {out.data(), n});
}

void KeepPhoneChars(PatternSlot& slot) noexcept {
  std::size_t n = 0;
  // Compacts in place; n never passes i, so no byte is overwritten before it is read.
  for (std::size_t i = 0; i < slot.size() && slot[i] != '\0'; ++i) {
    const char c = slot[i];
    if ((c >= '0' && c <= '9') || c == '*' || c == '?') slot[n++] = c;
  }
  slot[n] = '\0';
}

void NormaliseInitials(PatternSlot& slot) noexcept {
  const std::string_view text = PatternText(slot);
  // Empty text takes this branch too, because all_of is true on an empty range.
  if (std::all_of(text.begin(), text.end(), IsBlank)) {
    WriteText(slot, "*");
    return;
  }
  std::array<char, PatternSlotSize> kept{};
  std::size_t n = 0;
  for (const char c : text) {
    if (!IsBlank(c) && c != '.') kept[n++] = c;
  }
  if (n >= 2) {
    // "И.П." keeps "ИП" and gives "И*П". "ИПС" keeps only its first and last letters, giving
    // "И*С".
    const char pattern[3] = {kept[0], '*', kept[n - 1]};
    WriteText(slot, {pattern, 3});
  } else if (n == 1) {
    const char pattern[3] = {'*', kept[0], '*'};
    WriteText(slot, {pattern, 3});
  } else {
    // This is reached only when the text held nothing but full stops and blanks. The empty pattern
    // then matches only empty initials.
    WriteText(slot, "");
  }
}

}  // namespace vd
