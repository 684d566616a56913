// Turning what a user typed into a search field into a wildcard pattern for MatchPattern.
// Patterns live in fixed 256-byte slots and are rewritten in place; a result is at most two bytes
// longer than its input.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vd {

inline constexpr std::size_t PatternSlotSize = 256;

// A NUL-terminated Windows-1251 pattern (or, before normalising, the raw field text).
using PatternSlot = std::array<char, PatternSlotSize>;

// The value that makes the residential, organisation and reverse searches skip a field outright.
inline constexpr std::string_view NoConditionPattern = "**";

// Longest field text a slot accepts: a normaliser may add two bytes and the NUL must still fit.
inline constexpr std::size_t MaxQueryLength = PatternSlotSize - 3;

// Copies a field's text into a slot, cut at MaxQueryLength bytes or at an embedded NUL.
void SetPatternText(PatternSlot& slot, std::string_view text) noexcept;

// The slot's text up to its terminating NUL.
std::string_view PatternText(const PatternSlot& slot) noexcept;

inline bool IsNoCondition(const PatternSlot& slot) noexcept {
  return slot[0] == '*' && slot[1] == '*' && slot[2] == '\0';
}

// Blanks and tabs trimmed; '&' at the start or end anchors the query there, elsewhere it is
// dropped; runs of '*' collapse; an unanchored side gets a '*'. Empty or blank gives "**".
void NormaliseQuery(PatternSlot& slot) noexcept;

// Keeps only digits, '*' and '?', so that 2-34-56 finds 23456. Runs after NormaliseQuery.
void KeepPhoneChars(PatternSlot& slot) noexcept;

// Initials are stored without full stops: "И.П." and "ИП" both become "И*П", a single letter
// matches anywhere, blank matches everything ("*"), and only full stops match empty initials.
void NormaliseInitials(PatternSlot& slot) noexcept;

}  // namespace vd
