#include "tables/PersonName.h"

#include <vector>

#include "tables/SourceLetters.h"

namespace vd::dialumdb {
namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Letters with single hyphens between them: "ИВАН", "АННА-МАРИЯ".
bool IsNameWord(std::string_view word) {
  if (word.empty() || !IsLetter(word.front()) || !IsLetter(word.back())) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (IsLetter(word[i])) continue;
    if (word[i] != '-' || !IsLetter(word[i + 1])) return false;
  }
  return true;
}

// The initials a word of the name gives: "ИВАН" and "И." give И, "И.П." and "И.П" give ИП;
// nullopt for anything else.
std::optional<std::string> InitialsOfWord(std::string_view word) {
  if (IsNameWord(word)) return std::string(1, word.front());
  std::string initials;
  std::size_t i = 0;
  while (i < word.size()) {
    if (!IsLetter(word[i])) break;
    initials += word[i];
    // The last initial may go without its full stop.
    if (i + 1 == word.size()) {
      ++i;
      break;
    }
    if (word[i + 1] != '.') break;
    i += 2;
  }
  if (i != word.size() || initials.empty()) return std::nullopt;
  return initials;
}

bool IsPatronymicSuffix(std::string_view word) {
  return word == "\xCE\xC3\xCB\xDB" || word == "\xCA\xDB\xC7\xDB";  // ОГЛЫ, КЫЗЫ
}

}  // namespace

std::optional<SplitName> SplitFullName(std::string_view cp1251) {
  std::vector<std::string_view> words = Words(cp1251);
  if (words.empty()) return SplitName{};
  if (words.size() > 2 && IsPatronymicSuffix(words.back())) words.pop_back();
  SplitName name{std::string(words.front()), {}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto initials = InitialsOfWord(words[i]);
    if (!initials) return std::nullopt;
    name.initials += *initials;
  }
  if (name.initials.size() > 2) return std::nullopt;
  return name;
}

std::optional<std::string> NameInitial(std::string_view cp1251) {
  if (cp1251.empty()) return std::string();
  const auto initials = InitialsOfWord(cp1251);
  if (!initials || initials->size() != 1) return std::nullopt;
  return initials;
}

}  // namespace vd::dialumdb
