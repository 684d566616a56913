/*
 * Gives our own "file" error category, whose code reads "not a regular file", and recognises
 * PendingFile's temporary names by their exact shape.
 */
#include "platform/FileProblems.h"

#include <string>

#include "platform/PendingNames.h"

namespace vd {
namespace {

class ProblemCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int) const override { return "not a regular file"; }
};

}  // namespace

const std::error_category& FileProblemCategory() noexcept {
  static const ProblemCategory category;
  return category;
}

bool IsPendingFileName(std::string_view name) noexcept {
  // A name must be the prefix, exactly kPendingRandomDigits lowercase hex digits, then the suffix;
  // one digit fewer or an uppercase digit fails.
  if (name.size() != kPendingPrefix.size() + kPendingRandomDigits + kPendingSuffix.size()) {
    return false;
  }
  if (name.substr(0, kPendingPrefix.size()) != kPendingPrefix) return false;
  if (name.substr(name.size() - kPendingSuffix.size()) != kPendingSuffix) return false;
  const std::string_view digits = name.substr(kPendingPrefix.size(), kPendingRandomDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace vd
