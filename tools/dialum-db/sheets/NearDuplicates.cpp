/*
 * Decides when two spellings of a locality, street or organisation name are one name. FoldedName
 * upper-cases the text, takes Ё as Е, expands hyphenated abbreviations and cuts it into words at
 * anything but letters and digits; localities then lose their kind words and streets get their
 * kind words folded and their words sorted. NearDuplicates::See keeps every exact spelling it was
 * given and, for each folded form, the first spelling and its place, both keyed by kind and scope.
 * A new spelling whose fold was seen before gets a warning naming both.
 */
#include "sheets/NearDuplicates.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "common/Cp1251.h"
#include "tables/SourceLetters.h"

namespace vd::dialumdb {
namespace {

constexpr char kYo = '\xA8';  // Ё
constexpr char kYe = '\xC5';  // Е

// Abbreviations with a hyphen inside, made whole words before the text is cut at punctuation.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kHyphenated{{
    {"\xCF\xD0-\xD2", "\xCF\xD0\xCE\xD1\xCF\xC5\xCA\xD2"},  // ПР-Т -> ПРОСПЕКТ
    {"\xC1-\xD0", "\xC1\xD3\xCB\xDC\xC2\xC0\xD0"},          // Б-Р -> БУЛЬВАР
    {"\xCF\xD0-\xC4", "\xCF\xD0\xCE\xC5\xC7\xC4"},          // ПР-Д -> ПРОЕЗД
}};

// Street kinds: every spelling -> the one word they fold to.
const std::map<std::string, std::string>& StreetKinds() {
  // Built once, on first use; the spellings are written in UTF-8 and converted because the texts
  // compared are Windows-1251.
  static const std::map<std::string, std::string> kinds = [] {
    const std::vector<std::pair<std::vector<const char*>, const char*>> groups = {
        {{"УЛ", "УЛИЦА"}, "УЛ"},
        {{"ПР", "ПРОСП", "ПРОСПЕКТ"}, "ПРОСПЕКТ"},
        {{"ПЕР", "ПЕРЕУЛОК"}, "ПЕР"},
        {{"ПЛ", "ПЛОЩАДЬ"}, "ПЛ"},
        {{"БУЛ", "БУЛЬВ", "БУЛЬВАР"}, "БУЛЬВАР"},
        {{"ПРОЕЗД"}, "ПРОЕЗД"},
        {{"Ш", "ШОССЕ"}, "ШОССЕ"},
        {{"НАБ", "НАБЕРЕЖНАЯ"}, "НАБ"},
        {{"ТУП", "ТУПИК"}, "ТУПИК"},
        {{"МКР", "МИКРОРАЙОН"}, "МКР"},
    };
    std::map<std::string, std::string> result;
    for (const auto& [spellings, word] : groups) {
      for (const char* spelling : spellings) {
        result[*Utf8ToCp1251(spelling)] = *Utf8ToCp1251(word);
      }
    }
    return result;
  }();
  return kinds;
}

// Locality kinds, which a locality's name is the same without.
bool IsLocalityKind(const std::string& word) {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> result;
    for (const char* kind :
         {"Г", "ГОР", "ГОРОД", "Д", "ДЕР", "ДЕРЕВНЯ", "С", "СЕЛО", "П", "ПОС", "ПОСЕЛОК", "ПГТ",
          "АГ", "АГРОГОРОДОК", "Х", "ХУТОР", "СТ", "СТАНЦИЯ"}) {
      result.push_back(*Utf8ToCp1251(kind));
    }
    return result;
  }();
  return std::find(kinds.begin(), kinds.end(), word) != kinds.end();
}

// The hyphenated abbreviations are expanded before the cut, since the hyphen is punctuation and
// would split "ПР-Т" into two words. The next search starts past the inserted word, so that word
// is not searched again. "ул.Ленина" gives the words УЛ and ЛЕНИНА.
std::vector<std::string> FoldedWords(std::string_view cp1251) {
  std::string text = Cp1251ToUpper(cp1251);
  std::replace(text.begin(), text.end(), kYo, kYe);
  for (const auto& [abbreviation, word] : kHyphenated) {
    for (std::size_t at = text.find(abbreviation); at != std::string::npos;
         at = text.find(abbreviation, at + word.size())) {
      text.replace(at, abbreviation.size(), word);
    }
  }
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (IsLetter(c) || (c >= '0' && c <= '9')) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Each word is followed by one blank, so an empty list gives an empty string and otherwise the
// text ends in a blank.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + ' ';
  return text;
}

// The plural used in the warning.
std::string KindName(NameKind kind) {
  switch (kind) {
    case NameKind::Locality:
      return "localities";
    case NameKind::Street:
      return "streets";
    case NameKind::Organisation:
      break;
  }
  return "organisations";
}

std::string ShownPlace(const CellPlace& where) {
  return where.file + " row " + std::to_string(where.line);
}

}  // namespace

// "Г. КРАСНОСЕЛЬСК" and "КРАСНОСЕЛЬСК" both give "КРАСНОСЕЛЬСК "; "ЛЕНИНА УЛ." and "УЛИЦА ЛЕНИНА"
// both give the words ЛЕНИНА and УЛ after the sort, as does plain "ЛЕНИНА", which gets УЛ added.
// Organisation names only go through the word folding.
std::string FoldedName(NameKind kind, std::string_view cp1251) {
  std::vector<std::string> words = FoldedWords(cp1251);
  if (kind == NameKind::Locality) {
    std::erase_if(words, IsLocalityKind);
  } else if (kind == NameKind::Street) {
    bool hasKind = false;
    for (std::string& word : words) {
      const auto found = StreetKinds().find(word);
      if (found == StreetKinds().end()) continue;
      word = found->second;
      hasKind = true;
    }
    if (!hasKind) words.push_back(*Utf8ToCp1251("УЛ"));
    std::sort(words.begin(), words.end());
  }
  return Joined(words);
}

void NearDuplicates::See(NameKind kind, const std::string& scope, const std::string& cp1251,
                         const CellPlace& where) {
  if (cp1251.empty()) return;
  // The kind's number and the scope are joined with a unit-separator byte, so one name in two
  // localities, or a street and an organisation with one name, never share a key.
  const std::string prefix = std::to_string(static_cast<int>(kind)) + '\x1F' + scope + '\x1F';
  // A spelling met before returns here, so repeating it never warns, and each different spelling
  // warns at most once.
  if (!seenSpellings_.emplace(prefix + cp1251, true).second) return;
  const std::string folded = prefix + FoldedName(kind, cp1251);
  // Only the first spelling of a fold is kept, and every later warning names it and its place.
  const auto [first, fresh] = firstByFold_.emplace(folded, First{cp1251, where});
  if (fresh) return;
  diagnostics_.Warning(
      where.file, where.line, where.column,
      "\"" + Cp1251ToUtf8(cp1251) + "\" and \"" + Cp1251ToUtf8(first->second.spelling) + "\" (" +
          ShownPlace(first->second.where) +
          ") differ only in case, Ё and Е, blanks, punctuation or " +
          "an abbreviation, and become two " + KindName(kind) + "; choose one spelling");
}

}  // namespace vd::dialumdb
