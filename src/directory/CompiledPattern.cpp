#include "directory/CompiledPattern.h"

#include <cstring>

#include "common/MatchPattern.h"

namespace vd {

namespace {

// Leftmost place of piece inside text, or npos. The texts are short (a name, a phone, an
// address), where a plain loop beats the general library search.
inline std::size_t FindPiece(std::string_view text, std::string_view piece) noexcept {
  if (piece.size() > text.size()) return std::string_view::npos;
  const char first = piece.front();
  const char* const begin = text.data();
  const char* const last = begin + (text.size() - piece.size());
  for (const char* p = begin; p <= last; ++p) {
    if (*p == first && std::memcmp(p + 1, piece.data() + 1, piece.size() - 1) == 0) {
      return static_cast<std::size_t>(p - begin);
    }
  }
  return std::string_view::npos;
}

}  // namespace

CompiledPattern::CompiledPattern(std::string_view pattern) noexcept : pattern_(pattern) {
  if (pattern.empty()) {
    kind_ = Kind::Empty;
    return;
  }
  // With '?' the pieces are the literal runs between any two wildcards: MatchPattern decides,
  // the pieces only tell which texts are worth asking it about.
  const bool general = pattern.find('?') != std::string_view::npos;
  const std::string_view wildcards = general ? "*?" : "*";
  leadingStar_ = pattern.front() == '*';
  trailingStar_ = pattern.back() == '*';
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t wildcard = pattern.find_first_of(wildcards, at);
    const std::size_t end = wildcard == std::string_view::npos ? pattern.size() : wildcard;
    if (end > at) {
      if (segmentCount_ == segments_.size()) {
        kind_ = Kind::General;
        segmentCount_ = 0;
        return;
      }
      segments_[segmentCount_++] = pattern.substr(at, end - at);
    }
    at = end + 1;
  }
  if (general) {
    kind_ = Kind::General;
  } else {
    kind_ = segmentCount_ == 0 ? Kind::Everything : Kind::Segments;
  }
}

std::size_t CompiledPattern::pieceCount() const noexcept {
  return kind_ == Kind::Segments || kind_ == Kind::General ? segmentCount_ : 0;
}

std::string_view CompiledPattern::piece(std::size_t k) const noexcept {
  return segments_[k];
}

bool CompiledPattern::matches(std::string_view text) const noexcept {
  switch (kind_) {
    case Kind::Everything:
      return true;
    case Kind::Empty:
      return text.empty();
    case Kind::General:
      return MatchPattern(text, pattern_);
    case Kind::Segments:
      break;
  }
  // Only stars between literal pieces: taking each piece at its leftmost place after the previous
  // one never loses a match, because any later place would leave less room for the rest.
  std::size_t lo = 0;
  std::size_t hi = text.size();
  std::size_t first = 0;
  std::size_t last = segmentCount_;
  if (!leadingStar_) {
    if (!text.starts_with(segments_[0])) return false;
    lo = segments_[0].size();
    first = 1;
  }
  if (!trailingStar_) {
    if (first == last) return text.size() == lo;  // one piece, anchored at both ends
    const std::string_view tail = segments_[last - 1];
    if (hi - lo < tail.size() || !text.ends_with(tail)) return false;
    hi -= tail.size();
    --last;
  }
  for (std::size_t k = first; k < last; ++k) {
    const std::size_t found = FindPiece(text.substr(lo, hi - lo), segments_[k]);
    if (found == std::string_view::npos) return false;
    lo += found + segments_[k].size();
  }
  return true;
}

}  // namespace vd
