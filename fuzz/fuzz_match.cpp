// MatchPattern and the query normalisers on pattern x text. The matcher is checked against a
// plain dynamic-programming form of the same rule; each normaliser must leave a terminated
// pattern in its slot, no longer than its promise.
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "common/MatchPattern.h"
#include "directory/QueryNormalise.h"

namespace {

// '*' any run, '?' one byte, everything else itself, whole text against whole pattern.
bool ReferenceMatch(std::string_view text, std::string_view pattern) {
  std::vector<char> row(text.size() + 1, 0);  // row[t]: pattern prefix matches text prefix t
  row[0] = 1;
  for (const char p : pattern) {
    std::vector<char> next(text.size() + 1, 0);
    if (p == '*') {
      char seen = 0;
      for (std::size_t t = 0; t <= text.size(); ++t)
        next[t] = seen = static_cast<char>(seen | row[t]);
    } else {
      for (std::size_t t = 1; t <= text.size(); ++t)
        next[t] = static_cast<char>(row[t - 1] && (p == '?' || p == text[t - 1]));
    }
    row.swap(next);
  }
  return row[text.size()] != 0;
}

void CheckSlot(const vd::PatternSlot& slot, std::size_t limit) {
  const std::string_view text = vd::PatternText(slot);
  if (text.size() >= vd::PatternSlotSize || text.size() > limit) __builtin_trap();
}

using Normaliser = void (*)(vd::PatternSlot&) noexcept;

void Normalise(std::string_view raw, Normaliser normaliser, std::string_view text) {
  vd::PatternSlot slot{};
  vd::SetPatternText(slot, raw);
  const std::size_t before = vd::PatternText(slot).size();
  vd::NormaliseQuery(slot);
  CheckSlot(slot, before + 2);
  if (normaliser != nullptr) {
    normaliser(slot);
    CheckSlot(slot, vd::MaxQueryLength + 2);
  }
  const std::string_view pattern = vd::PatternText(slot);
  if (vd::MatchPattern(text, pattern) != ReferenceMatch(text, pattern)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // the reference is quadratic
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\0');
  const std::string_view pattern = all.substr(0, cut);
  const std::string_view text =
      cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
  if (vd::MatchPattern(text, pattern) != ReferenceMatch(text, pattern)) __builtin_trap();
  Normalise(pattern, nullptr, text);
  Normalise(pattern, vd::KeepPhoneChars, text);
  Normalise(pattern, vd::NormaliseInitials, text);
  return 0;
}
