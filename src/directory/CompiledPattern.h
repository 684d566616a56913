// A search pattern prepared once per search run and then tested against every entry. It accepts
// exactly the texts MatchPattern accepts, but the shapes a person types — a word anywhere, at the
// start, at the end, words separated by stars — are matched by plain substring searches, which is
// what keeps a scan of the whole directory within a keystroke. Patterns with '?' go to
// MatchPattern itself.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vd {

class CompiledPattern {
 public:
  // The pattern's bytes must outlive this object.
  explicit CompiledPattern(std::string_view pattern) noexcept;

  bool matches(std::string_view text) const noexcept;
  // True when every text matches (the pattern is one or more stars).
  bool matchesEverything() const noexcept { return kind_ == Kind::Everything; }

  // Literal pieces that every matching text contains: the runs between the wildcards.
  std::size_t pieceCount() const noexcept;
  std::string_view piece(std::size_t k) const noexcept;
  // Whether the pattern may match anywhere in a text, not only at its start.
  bool startsWithStar() const noexcept {
    return (kind_ == Kind::Segments || kind_ == Kind::General) && leadingStar_;
  }
  // The literal bytes every matching text starts with (before the first wildcard; the whole
  // pattern when it has none).
  std::string_view literalPrefix() const noexcept {
    return pattern_.substr(0, pattern_.find_first_of("*?"));
  }
  // Whether starting with its one piece is all the pattern asks ("piece*").
  bool isPrefix() const noexcept {
    return kind_ == Kind::Segments && !leadingStar_ && trailingStar_ && segmentCount_ == 1;
  }
  // Whether containing its one piece is all the pattern asks ("*piece*").
  bool isContains() const noexcept {
    return kind_ == Kind::Segments && leadingStar_ && trailingStar_ && segmentCount_ == 1;
  }

 private:
  enum class Kind { Everything, Empty, Segments, General };

  std::string_view pattern_;
  Kind kind_ = Kind::General;
  bool leadingStar_ = false;
  bool trailingStar_ = false;
  std::size_t segmentCount_ = 0;
  // A pattern of at most 255 bytes has at most 128 pieces between its stars.
  std::array<std::string_view, 128> segments_{};
};

}  // namespace vd
