/*
 * Turns the user's patterns, after list-file expansion, into Windows-1251 forms, and later reports
 * which of them matched no stored name. A pattern counts as matched when any of its forms matches
 * any name.
 */
#include "Selection.h"

#include <algorithm>
#include <optional>

#include "archive/ListFiles.h"
#include "common/Cp1251.h"
#include "common/MatchPattern.h"
#include "platform/FileSystem.h"

namespace vd::ctxf {

std::vector<std::string> PatternForms(std::string_view cp1251) {
  std::vector<std::string> forms{std::string(cp1251)};
  std::string backslashed(cp1251);
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  // For example, docs/a.txt yields docs/a.txt and docs\a.txt, while a pattern with no slash keeps
  // a single form.
  if (backslashed != forms.front()) forms.push_back(std::move(backslashed));
  return forms;
}

std::vector<Pattern> ExpandSelection(std::span<const std::string> given) {
  std::vector<Pattern> patterns;
  ExpandListFiles(given, LocalFileSystem(), [&patterns](const std::string& text) {
    const std::optional<std::string> cp1251 = Utf8ToCp1251(text);
    // A pattern that has no Windows-1251 spelling could never match a stored name, so it stops the
    // run as a usage error.
    if (!cp1251) {
      throw PatternError("the pattern " + text + " cannot be written in Windows-1251");
    }
    patterns.push_back({text, PatternForms(*cp1251)});
  });
  return patterns;
}

std::vector<std::string> UnmatchedPatterns(std::span<const Pattern> patterns,
                                           std::span<const std::string> names) {
  std::vector<std::string> unmatched;
  for (const Pattern& pattern : patterns) {
    const bool matched = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return std::any_of(pattern.forms.begin(), pattern.forms.end(),
                         [&](const std::string& form) { return MatchPattern(name, form); });
    });
    if (!matched) unmatched.push_back(pattern.given);
  }
  return unmatched;
}

}  // namespace vd::ctxf
