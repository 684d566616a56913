#include "common/MatchPattern.h"

#include <cstddef>

namespace vd {

bool MatchPattern(std::string_view text, std::string_view pattern) noexcept {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t starPattern = kNone;  // pattern position just after the last star seen
  std::size_t starText = 0;         // text position that star currently stretches to

  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      starPattern = p;
      starText = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starPattern != kNone) {
      // Let the last star swallow one more byte and retry what follows it. Earlier stars never
      // need to be revisited: whatever they could absorb, the last one can absorb as well.
      p = starPattern;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vd
